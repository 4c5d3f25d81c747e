/*
 * Runs two tables of names through the DOS name helpers. The first splits each name and joins it
 * again with DosPathText, so one expected string covers drive, directories and name; the second
 * matches wildcard patterns.
 */
#include "platform/dos_name.h"

#include <gtest/gtest.h>

namespace tallix {
namespace {

TEST(SplitDosNameTest, AppliesDriveAndCurrentDirectory) {
  // Belongs to drive C, so a name on another drive must not pick it up. "..\QP.CFG" drops "board"
  // and keeps the rest, while "\..\..\X" starts at the root and has nothing to drop.
  const std::vector<std::string> current{"home", "sysop", "board"};
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"QP.CFG", "C:\\home\\sysop\\board\\QP.CFG"},
      {"REPORTS\\DTL-HUB.RPT", "C:\\home\\sysop\\board\\REPORTS\\DTL-HUB.RPT"},
      {"\\QP\\QP.LOG", "C:\\QP\\QP.LOG"},
      {"/QP/QP.LOG", "C:\\QP\\QP.LOG"},
      {"C:QP.LOG", "C:\\home\\sysop\\board\\QP.LOG"},
      {"c:\\QP\\qp.log", "C:\\QP\\qp.log"},
      {"D:QP.LOG", "D:\\QP.LOG"},  // another drive's current directory is its root
      {"D:\\MAIL\\\\OUT\\", "D:\\MAIL\\OUT"},
      {"..\\QP.CFG", "C:\\home\\sysop\\QP.CFG"},
      {".\\A\\.\\B", "C:\\home\\sysop\\board\\A\\B"},
      {"\\..\\..\\X", "C:\\X"},
      {"C:\\", "C:\\"},
      {"", "C:\\home\\sysop\\board"},
  };
  for (const Case& c : cases) {
    const DosName name = SplitDosName(c.name, 'C', current);
    EXPECT_EQ(DosPathText(name.drive, name.parts), c.expected) << c.name;
  }
}

TEST(MatchesWildcardTest, DosPatternsIgnoringCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A star may stand for nothing, as ".msg" shows, but "?" needs exactly one character. The
  // literal parts of "A*B*C" must come in order, so "aXXcYYb" fails for want of a "c" after the
  // "b".
  const Case cases[] = {
      {"*.MSG", "12.msg", true},
      {"*.MSG", "12.MSGX", false},
      {"*.MSG", ".msg", true},
      {"?.MSG", "1.MSG", true},
      {"?.MSG", "12.MSG", false},
      {"RPTS-??.ZIP", "rpts-07.zip", true},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"QP.*", "QP", true},
      {"QP.*", "QPX", false},
      {"*", "anything", true},
      {"A*B*C", "aXXbYYc", true},
      {"A*B*C", "aXXcYYb", false},
      {"TALLIX1.ASC", "tallix1.asc", true},
      {"TALLIX1.ASC", "TALLIX1.AS", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace tallix
