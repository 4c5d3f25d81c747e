#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/opened.h"

namespace tallix {
namespace {

// The line rules written plainly: the lines of `content` cut to `capacity`, each with the
// position after it.
std::vector<std::pair<std::string, int64_t>> PlainLines(const std::string& content,
                                                        std::size_t capacity) {
  const std::string text = content.substr(0, content.find(kCtrlZ));
  std::vector<std::pair<std::string, int64_t>> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    std::string line;
    if (lf == std::string::npos) {
      line = text.substr(pos);  // a last line without its end keeps a CR
      pos = text.size();
    } else {
      line = text.substr(pos, lf - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pos = lf + 1;
    }
    lines.emplace_back(line.substr(0, capacity), static_cast<int64_t>(pos));
  }
  return lines;
}

// Bytes mostly of one letter, with line ends, CRs and (when asked) Ctrl-Zs at random.
std::string RandomText(std::mt19937& random, std::size_t size, int lf_per_mille, bool with_ctrl_z) {
  std::string text(size, 'x');
  for (char& c : text) {
    const auto roll = static_cast<unsigned>(random() % 1000);
    if (roll < static_cast<unsigned>(lf_per_mille)) {
      c = '\n';
    } else if (roll < static_cast<unsigned>(lf_per_mille) + 20) {
      c = '\r';
    } else if (with_ctrl_z && roll == 999 && random() % 8 == 0) {
      c = kCtrlZ;
    }
  }
  return text;
}

std::vector<uint16_t> PlainLineEnds(const std::string& bytes, bool& ctrl_z) {
  std::vector<uint16_t> ends;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') ends.push_back(static_cast<uint16_t>(i));
  }
  ctrl_z = bytes.find(kCtrlZ) != std::string::npos;
  return ends;
}

TEST(FindLineEndsTest, ListsEveryLineEndAndTellsOfACtrlZ) {
  std::mt19937 random(7);
  // From no line ends to nothing but line ends, so that a 64-byte stretch holds anything
  // from 0 to 64 of them.
  for (const int lf_per_mille : {0, 3, 20, 120, 500, 1000}) {
    for (const std::size_t size : {64u, 128u, 1024u, 16384u}) {
      const std::string bytes = RandomText(random, size, lf_per_mille, lf_per_mille == 20);
      bool expected_ctrl_z = false;
      const std::vector<uint16_t> expected = PlainLineEnds(bytes, expected_ctrl_z);
      for (const bool portable : {false, true}) {
        SCOPED_TRACE(testing::Message() << lf_per_mille << "/1000 line ends, " << size
                                        << " bytes, portable " << portable);
        std::vector<uint16_t> ends(size + 8);
        bool ctrl_z = !expected_ctrl_z;
        const std::size_t count =
            portable ? FindLineEndsPortably(bytes.data(), size, 0, ends.data(), ctrl_z)
                     : FindLineEnds(bytes.data(), size, 0, ends.data(), ctrl_z);
        ends.resize(count);
        EXPECT_EQ(ends, expected);
        EXPECT_EQ(ctrl_z, expected_ctrl_z);
      }
    }
  }
  // Offsets count from the base given.
  std::string bytes(64, 'x');
  bytes[5] = '\n';
  uint16_t ends[72];
  bool ctrl_z = true;
  ASSERT_EQ(FindLineEnds(bytes.data(), bytes.size(), 1000, ends, ctrl_z), 1u);
  EXPECT_EQ(ends[0], 1005);
  EXPECT_FALSE(ctrl_z);
}

// Texts of several segments read in blocks of any size, whole or a line at a time through
// either way of asking: the same lines and positions as the rules written plainly.
TEST(BlockTextReaderTest, LinesAcrossSegmentsAndBlocksFollowTheRules) {
  constexpr std::size_t kSegment = BlockTextReader::kSegmentSize;
  std::mt19937 random(11);
  std::vector<std::string> texts;
  for (const int lf_per_mille : {0, 2, 25, 400}) {
    texts.push_back(RandomText(random, 3 * kSegment + 123, lf_per_mille, false));
  }
  texts.push_back(RandomText(random, 2 * kSegment + 5, 25, true));
  // A CR LF split by a segment end, a line ending on the segment's last byte, a Ctrl-Z in
  // a later segment right after a line end.
  std::string edges(kSegment - 1, 'a');
  edges += "\r\n" + std::string(kSegment - 1, 'b') + "\n" + std::string(kSegment, 'c') + "\n\x1A" +
           "after the end\n";
  texts.push_back(edges);

  for (const std::string& text : texts) {
    for (const std::size_t capacity : {std::size_t{80}, std::size_t{0}, kSegment + 10}) {
      const auto expected = PlainLines(text, capacity);
      for (const std::size_t block :
           {std::size_t{0}, std::size_t{1}, std::size_t{4093}, kSegment - 1, kSegment + 3}) {
        SCOPED_TRACE(testing::Message()
                     << text.size() << " bytes, capacity " << capacity << ", blocks of " << block);
        for (const bool by_next_line : {false, true}) {
          FakeFileSystem fs;
          fs.AddFile("A.LOG", text);
          fs.SetReadBlockSize(block);
          DosError error = static_cast<DosError>(99);
          const auto reader = Take(fs.OpenRead("A.LOG"), error);
          ASSERT_NE(reader, nullptr);
          std::vector<std::pair<std::string, int64_t>> lines;
          std::string_view line;
          while (by_next_line ? reader->NextLine(capacity, line)
                              : !reader->AtEnd() && (line = reader->ReadLine(capacity), true)) {
            lines.emplace_back(std::string(line), reader->Position());
          }
          EXPECT_EQ(reader->Error(), DosError::kOk);
          EXPECT_TRUE(reader->AtEnd());
          ASSERT_EQ(lines.size(), expected.size());
          for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
          }
        }
      }
    }
  }
}

TEST(BlockTextReaderTest, NextLineStopsAtAFailedRead) {
  FakeFileSystem fs;
  fs.AddFile("QP.LOG", "abc\r\ndef\r\nghi\r\n");
  fs.SetReadBlockSize(5);
  fs.FailReadsAfter("QP.LOG", 5);
  DosError error = static_cast<DosError>(99);
  const auto reader = Take(fs.OpenRead("QP.LOG"), error);
  ASSERT_NE(reader, nullptr);
  std::string_view line;
  ASSERT_TRUE(reader->NextLine(80, line));
  EXPECT_EQ(line, "abc");
  EXPECT_FALSE(reader->NextLine(80, line));
  EXPECT_EQ(reader->Error(), DosError::kReadError);
  EXPECT_FALSE(reader->AtEnd());  // the failure is not the end of the text
}

}  // namespace
}  // namespace tallix
