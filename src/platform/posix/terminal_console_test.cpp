#include "platform/posix/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "platform/cp437.h"
#include "platform/fake/fake_console.h"
#include "platform/fake/pseudo_terminal.h"

namespace tallix {
namespace {

std::string Utf8(std::string_view cp437) {
  std::string out;
  AppendCp437AsUtf8(cp437, out);
  return out;
}

TEST(Cp437Test, BytesBecomeTheirGlyphsInUtf8) {
  struct Case {
    std::string cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {"\xDA\xC4\xBF", "┌─┐"},
      {"\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝"},
      {"\xD6\xB7\xD3\xBD", "╓╖╙╜"},
      {"\xB0\xB1\xB2\xDB", "░▒▓█"},
      {"\x01\x02", "☺☻"},
      {"\x1B[2J", "←[2J"},  // an escape in a text cannot reach the terminal
      {"\n\r\t", "◙♪○"},
      {std::string(1, '\0'), " "},
      {"\x7F", "⌂"},
      {"Caf\x82 \x9C\x9B", "Café £¢"},
      {"\xE0\xE1\xE3\xFB\xFD\xFE", "αßπ√²■"},
      {"\xFF", "\u00A0"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.cp437), c.utf8) << c.utf8;
}

TEST(Cp437Test, EveryByteHasItsOwnGlyph) {
  std::set<char32_t> glyphs;
  for (int byte = 1; byte < 256; ++byte) {
    glyphs.insert(Cp437Glyph(static_cast<unsigned char>(byte)));
  }
  EXPECT_EQ(glyphs.size(), 255u);  // only 0 and the blank share a glyph
  EXPECT_EQ(Cp437Glyph(0), U' ');
}

// Everything that arrived on `fd` so far, waiting up to `wait_ms` for more.
std::string Drain(int fd, int wait_ms = 100) {
  std::string text;
  pollfd poller{fd, POLLIN, 0};
  while (poll(&poller, 1, wait_ms) == 1 && (poller.revents & POLLIN) != 0) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(TerminalConsoleTest, PipeGetsPlainUtf8Lines) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TerminalConsole console(fds[1]);
    EXPECT_FALSE(console.IsTerminal());
    console.HideCursor();
    console.SaveOperatorScreen();
    console.FullScreen().WriteAt(1, 1, "screen", 0x1F);
    EXPECT_EQ(console.OpenWindow(WindowSpec{}), 0);  // line output draws no window
    console.Write("A\xC4");
    EXPECT_EQ(Drain(fds[0]), "");  // held until the line ends
    console.WriteLine("\x01");
    EXPECT_EQ(Drain(fds[0]), "A─☺\n");
    console.WriteLine("x\ny");
    console.WriteLine();
    EXPECT_EQ(Drain(fds[0]), "x◙y\n\n");
    console.SetNormalCursor();
    console.RestoreTerminal();
    console.Write("end");
  }
  EXPECT_EQ(Drain(fds[0]), "end");  // flushed when the console goes
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalConsoleTest, TerminalGetsCursorAndScreenSequences) {
  const PseudoTerminal pty;
  const int master = pty.master;
  const int slave = pty.slave;
  ASSERT_GE(slave, 0);
  {
    TerminalConsole console(slave);
    EXPECT_TRUE(console.IsTerminal());
    console.EnterAlternateScreen();
    console.HideCursor();
    console.Write("\xDB");
    console.RestoreTerminal();
    console.WriteLine("done");
  }
  const std::string out = Drain(master);
  EXPECT_EQ(out, "\x1b[?1049h\x1b[?7l\x1b[?25l█\x1b[0m\x1b[?7h\x1b[?1049l\x1b[?25hdone\r\n");
}

TEST(TerminalConsoleTest, TheModelIsShownOnTheAlternateScreenOnceSomethingIsDrawn) {
  PseudoTerminal pty;
  TerminalConsole console(pty.slave);
  console.WriteLine("banner");
  console.SaveOperatorScreen();
  console.HideCursor();
  // Nothing drawn yet (a quiet run): the operator's screen stays, the cursor hidden at once.
  EXPECT_EQ(Drain(pty.master), "banner\r\n\x1b[?25l");

  console.FullScreen().WriteAt(2, 3, "\xDB", 0x1F);
  console.WriteLine("into the model");
  console.Flush();
  const std::string first = Drain(pty.master);
  EXPECT_TRUE(first.starts_with("\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J")) << first;
  EXPECT_NE(first.find("\x1b[0;97;44m█"), std::string::npos);
  EXPECT_NE(first.find("into the model"), std::string::npos);
  EXPECT_EQ(first.find('\n'), std::string::npos);

  // Pictures are coalesced: a change right after one waits for its time, unless the read
  // that comes next would block.
  console.FullScreen().WriteAt(5, 1, "a", 0x07);
  console.BeforeRead(false);  // the last picture is long enough ago
  console.FullScreen().WriteAt(5, 2, "b", 0x07);
  console.BeforeRead(false);
  EXPECT_EQ(Drain(pty.master, 20), "\x1b[5;1Ha");
  console.BeforeRead(true);
  EXPECT_EQ(Drain(pty.master), "\x1b[5;2Hb");

  // An outside program gets a blank screen and line wrap; afterwards every cell is sent again.
  console.BeginChildProgram();
  const std::string blank = Drain(pty.master);
  EXPECT_TRUE(blank.ends_with("\x1b[?7h")) << blank;
  EXPECT_EQ(console.FullScreen().At(2, 3), Cell{});
  console.EndChildProgram();
  EXPECT_EQ(console.FullScreen().At(2, 3), (Cell{0xDB, 0x1F}));
  const std::string again = Drain(pty.master);
  EXPECT_TRUE(again.starts_with("\x1b[?7l\x1b[0m\x1b[H\x1b[2J")) << again;
  EXPECT_NE(again.find("█"), std::string::npos);

  // The line written onto the full screen comes back below the operator's screen.
  console.RestoreTerminal();
  console.WriteLine("time line");
  EXPECT_EQ(Drain(pty.master),
            "\x1b[0m\x1b[?7h\x1b[?1049l\x1b[?25hinto the model\r\ntime line\r\n");
}

TEST(TerminalConsoleTest, TheWindowsLinesStayReadableAfterTheFullScreen) {
  PseudoTerminal pty;
  TerminalConsole console(pty.slave, pty.slave);
  console.SaveOperatorScreen();
  const WindowSpec layout{.left = 10, .top = 10, .right = 70, .bottom = 12, .title = {}};
  ASSERT_EQ(console.OpenWindow(layout), 0);
  // More lines than the window has rows, one with a control byte; the last without its end.
  for (const char* line :
       {" Sorting 3 Node Addresses Found", "", " Generating \x1b[2J", " Generating TALLIX5.ASC"}) {
    console.WriteLine(line);
  }
  console.Write(" Pausing to view status...");
  console.Flush();
  // Keys typed during the pause are dropped, not left for the shell.
  ASSERT_EQ(write(pty.master, "ls\r", 3), 3);
  console.Wait(50);
  pollfd typed{pty.slave, POLLIN, 0};
  EXPECT_EQ(poll(&typed, 1, 0), 0);
  console.CloseWindow();
  Drain(pty.master);

  console.RestoreTerminal();
  console.WriteLine();
  console.WriteLine("Start = ");
  EXPECT_EQ(Drain(pty.master),
            "\x1b[0m\x1b[?7h\x1b[?1049l\x1b[?25h"
            " Sorting 3 Node Addresses Found\r\n\r\n Generating ←[2J\r\n"
            " Generating TALLIX5.ASC\r\n Pausing to view status...\r\n\r\nStart = \r\n");
  // Once: a later restore writes nothing again.
  console.RestoreTerminal();
  EXPECT_EQ(Drain(pty.master, 20), "\x1b[0m\x1b[?25h");
}

TEST(TerminalConsoleTest, DiagnosticsGoToStandardErrorOnlyBesideAPipe) {
  int out[2];
  int err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  {
    TerminalConsole console(out[1], 0, true, err[1]);
    console.Write("pending ");
    console.WriteDiagnostic("QP.CFG: cannot open /b/QP.CFG: No such \x1b[2J (DOS error 002)");
    // Standard output went first; the text is CP437 like every console text.
    EXPECT_EQ(Drain(out[0], 20), "pending ");
    EXPECT_EQ(Drain(err[0], 20),
              "tallix: QP.CFG: cannot open /b/QP.CFG: No such ←[2J (DOS error 002)\n");
  }
  {
    PseudoTerminal pty;
    TerminalConsole console(pty.slave, 0, true, err[1]);
    console.WriteDiagnostic("on a terminal the screen says it");
    EXPECT_EQ(Drain(err[0], 20), "");
  }
  for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
}

TEST(TerminalConsoleTest, ADumbTerminalGetsTheLinesOfAPipe) {
  PseudoTerminal pty;
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  {
    TerminalConsole console(pty.slave, pty.slave, /*screen_terminal=*/false, err[1]);
    EXPECT_FALSE(console.ShowsScreen());
    console.SaveOperatorScreen();
    console.HideCursor();
    EXPECT_EQ(console.OpenWindow(WindowSpec{}), 0);
    console.FullScreen().WriteAt(1, 1, "\xDB", 0x1F);
    console.WriteLine("Generating");
    console.Wait(10);
    console.CloseWindow();
    console.RestoreTerminal();
    console.WriteDiagnostic("warned");
  }
  // No escape sequence at all: no alternate screen, no cursor addressing, no colours.
  EXPECT_EQ(Drain(pty.master), "Generating\r\n");
  EXPECT_EQ(Drain(err[0], 20), "tallix: warned\n");
  close(err[0]);
  close(err[1]);
}

TEST(TerminalConsoleTest, WaitForEnterTakesALineOrTheEndOfInput) {
  int out[2];
  int in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  {
    TerminalConsole console(out[1], in[0]);
    ASSERT_EQ(write(in[1], "typed\nnext", 10), 10);
    console.Write("Press [ENTER] to continue...");
    console.WaitForEnter();  // reads up to the first line end only
    EXPECT_EQ(Drain(out[0]), "Press [ENTER] to continue...\n");
    char rest[8] = {};
    ASSERT_EQ(read(in[0], rest, 4), 4);
    EXPECT_EQ(std::string(rest), "next");
    close(in[1]);
    console.WaitForEnter();  // end of input: returns at once
    EXPECT_EQ(Drain(out[0]), "\n");
  }
  close(in[0]);
  close(out[0]);
  close(out[1]);
}

TEST(TerminalConsoleTest, WrittenTextGoesOutBeforeAChildProgram) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TerminalConsole console(fds[1]);
    console.Write("echo line");
    console.BeginChildProgram();
    EXPECT_EQ(Drain(fds[0]), "echo line");
    console.EndChildProgram();
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(FakeConsoleTest, KeepsTranscriptLinesAndCursor) {
  FakeConsole console;
  console.Write("ab");
  console.WriteLine("\xC4");
  console.WriteLine();
  console.HideCursor();
  EXPECT_TRUE(console.CursorHidden());
  EXPECT_EQ(console.RestoredAt(), std::nullopt);
  console.RestoreTerminal();
  EXPECT_FALSE(console.CursorHidden());
  EXPECT_EQ(console.RestoredAt(), 5u);
  console.Write("tail");
  EXPECT_EQ(console.Transcript(), "ab\xC4\n\ntail");
  EXPECT_EQ(console.Lines(), (std::vector<std::string>{"ab\xC4", "", "tail"}));
}

}  // namespace
}  // namespace tallix
