/*
 * Checks how setting texts are compiled into bytes and how a source program is framed for sending.
 * Settings go from a file into TrxConfig, ProgramElements::Compile turns them into elements, and
 * FormatProgram writes start, lines and end around the source, renumbering its first line. The
 * result tells a written program, an empty source and a failure apart, and the tests also compare
 * the bytes left in the output file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "transmit/program_format.hpp"
#include "transmit/tests/support/temp_folder.hpp"

namespace transmit {
namespace {

using testing::MessageLog;
using testing::ReadFile;
using testing::WriteFile;

// A digit after "#" is a width filled with blanks: "O#5;" with 7 gives four blanks before the 7.
// Without a program number "#" gives 1, also inside a repeat, so "[2,#]" with 9 is "11". Codes
// keep their low byte: 1310 becomes 30.
TEST(CompileElement, EscapesNumbersAndRepeats) {
  struct Case {
    const char* text;
    int number;
    // A std::string and not a C string, because "$0" yields a NUL byte that would end the expected
    // text.
    std::string bytes;
  } cases[] = {
      {"%$13$10", -1, "%\r\n"},
      {"$13$10", -1, "\r\n"},
      {"$A", -1, "A"},
      {"$$", -1, "$"},
      {"$0", -1, std::string(1, '\0')},
      {"$1310", -1, std::string(1, static_cast<char>(1310 & 0xFF))},  // every digit belongs to the code
      {"#", 25, "25"},
      {"#4", 25, "  25"},
      {"#", -1, "1"},
      {"O#5;", 7, "O    7;"},
      {"[3,*]", -1, "***"},
      {"[2,$13$10]", -1, "\r\n\r\n"},
      {"[2,#]", 9, "11"},  // the repeated text has no program number
      {"a[0,x]b", -1, "ab"},
      {"G0$", -1, "G0"},  // a "$" at the end adds nothing
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CompileElement(c.text, c.number).Bytes(), c.bytes) << c.text;
}

TEST(CompileElement, UnclosedRepeatStopsAtItsBracket) {
  MessageLog log;
  // Text ahead of the faulty bracket is kept and the rest dropped. The two log entries differ: one
  // for a missing comma, one for a missing closing bracket.
  EXPECT_EQ(CompileElement("ab[3x", -1).Bytes(), "ab");
  EXPECT_EQ(log.Count("FILE: CTXRX\\PRGELEM LINE: 88"), 1);
  EXPECT_EQ(CompileElement("ab[3,x", -1).Bytes(), "ab");
  EXPECT_EQ(log.Count("FILE: CTXRX\\PRGELEM LINE: 90"), 1);
}

TEST(CompileElement, HugeRepeatsStopAtTheLongestElement) {
  MessageLog log;
  EXPECT_EQ(CompileElement("[2000000000,$0]", -1).Bytes(), std::string(65536, '\0'));
  std::string pairs = "%";  // the repeats that fit whole are kept
  // The longest element has 65536 bytes. "%" and 32767 pairs make 65535, and one more pair would
  // make 65537, so the repeat stops a byte short instead of cutting a pair.
  for (int k = 0; k < 32767; ++k) pairs += "ab";
  EXPECT_EQ(CompileElement("%[2000000000,ab]", -1).Bytes(), pairs);
  EXPECT_EQ(log.Count("FILE: CTXRX\\PRGELEM LINE: 94"), 2);
  EXPECT_EQ(CompileElement("[300,$0]", -1).Bytes(), std::string(300, '\0'));  // a leader of tape
  EXPECT_EQ(log.Count("LINE: 94"), 2);
}

TEST(PrgElem, ByteAccess) {
  PrgElem e = CompileElement("%$13", -1);
  EXPECT_EQ(e.Length(), 2);
  EXPECT_EQ(e.At(0), '%');
  EXPECT_EQ(e.At(1), 13);
  // A real NUL reads the same as a position past the end, so only Length tells them apart.
  EXPECT_EQ(e.At(2), 0) << "past the end";
  EXPECT_TRUE(e.Contains(13));
  EXPECT_FALSE(e.Contains(10));
}

// Only the digits right after the first mark are replaced, so "O0012 :3" with mark "O" keeps its
// ":3". An empty mark means the start of the line, and a negative number leaves the line as it is.
TEST(RenumberFirstLine, PutsTheNumberAfterItsMark) {
  struct Case {
    const char *line, *mark;
    int number;
    const char* out;
  } cases[] = {
      {":100", ":", 25, ":25"},
      {"O100", ":", 25, "O100"},       // no ":" in the line
      {":100 (X)", ":", -1, ":100 (X)"},
      {"%:(P)", ":", 7, "%:7(P)"},     // no digits there: inserted
      {"100 G0", "", 25, "25 G0"},
      {"G0 X1", "", 25, "25G0 X1"},
      {"O0012 :3", "O", 4, "O4 :3"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenumberFirstLine(c.line, c.number, c.mark), c.out) << c.line;
}

TEST(ContainsAny, CommaSeparatedItems) {
  EXPECT_TRUE(ContainsAny("N10 M30", "M02,M30"));
  EXPECT_FALSE(ContainsAny("N10 G0", "M02,M30"));
  EXPECT_TRUE(ContainsAny("N10 G0", "M02,")) << "an empty item matches every line";
  EXPECT_FALSE(ContainsAny("N10 G0", ""));
  std::string long_item(120, 'x');
  // The item has 120 characters and the line just 99, so the match is possible only after the cut.
  EXPECT_TRUE(ContainsAny(std::string(99, 'x'), long_item)) << "items are cut to 99 characters";
}

class FormatProgramTest : public ::testing::Test {
 protected:
  // For sources that must succeed, as it expects format_written itself. Empty settings give the
  // defaults: "%" CR LF in front and "%" at the end.
  std::string Format(const std::string& source, int number, const std::string& settings = "") {
    WriteFile(dir_ / "SRC.NC", source);
    WriteFile(dir_ / "M1.TRX", settings);
    TrxConfig config;
    config.ReadFile((dir_ / "M1.TRX").c_str());
    EXPECT_EQ(FormatProgram((dir_ / "SRC.NC").c_str(), (dir_ / "M1.TMP").c_str(), number, config,
                            ProgramElements::Compile(config)),
              format_written);
    return ReadFile(dir_ / "M1.TMP");
  }
  ScratchFolder dir_;
};

TEST_F(FormatProgramTest, FramesEveryLine) {
  EXPECT_EQ(Format("G0 X1\r\nM30\r\n", -1), "%\r\nG0 X1\r\nM30\r\n%");
  EXPECT_EQ(Format("G0 X1\nM30", -1), "%\r\nG0 X1\r\nM30\r\n%") << "LF-only source and no last newline";
  EXPECT_EQ(Format(":100\r\nG0\r\n", 25), "%\r\n:25\r\nG0\r\n%");
  // Head "H#" becomes "H25" and start "S#3$10" becomes "S", the number in three places and a LF.
  // The tail "T#" is compiled without the number and gives "T1" after the default "%".
  EXPECT_EQ(Format("G0 X1\r\nM30\r\n", 25,
                   "[FORMATO PROGRAMMA]\r\ntesta=H#\r\ninizio programma=S#3$10\r\ncoda=T#\r\ninizio riga=>\r\n"),
            "H25S 25\n>G0 X1\r\n>M30\r\n%T1")
      << "only head and start get the number";
}

TEST_F(FormatProgramTest, SendBeforeAndAfterMarkedLines) {
  EXPECT_EQ(Format("G0 X1\r\nM30\r\n", -1, "[CONFIGURAZIONE AVANZATA]\r\nfine prima=M30\r\nmanda prima=%\r\n"),
            "%\r\nG0 X1\r\n%M30\r\n%");
  EXPECT_EQ(Format("M30\r\nM30\r\n", -1, "[CONFIGURAZIONE AVANZATA]\r\nfine prima=M30\r\nmanda prima=B\r\n"),
            "%\r\nM30\r\nBM30\r\n%")
      << "never before the first line";
  // The text for "after" is held until the next line is written, so "A" stands directly before
  // "G0".
  EXPECT_EQ(Format("T1 M6\r\nG0\r\nG1\r\n", -1, "[CONFIGURAZIONE AVANZATA]\r\nfine dopo=M6\r\nmanda dopo=A\r\n"),
            "%\r\nT1 M6\r\nAG0\r\nG1\r\n%");
  EXPECT_EQ(Format("G0\r\nG1\r\n", -1, "[CONFIGURAZIONE AVANZATA]\r\nfine prima=X,\r\nmanda prima=B\r\n"),
            "%\r\nG0\r\nBG1\r\n%")
      << "a trailing comma matches every line";
}

TEST_F(FormatProgramTest, FailuresAreToldApartFromAnEmptySource) {
  TrxConfig config;
  ProgramElements elements = ProgramElements::Compile(config);
  const std::string out = dir_ / "M1.TMP";
  // Old content is put there first, so the checks can tell a removed or emptied file from one left
  // untouched.
  WriteFile(out, "previous program");
  EXPECT_EQ(FormatProgram((dir_ / "missing.NC").c_str(), out.c_str(), -1, config, elements), format_failed);
  EXPECT_FALSE(testing::FileExists(out)) << "the previous program must not go out";

  WriteFile(dir_ / "EMPTY.NC", "");
  WriteFile(out, "previous program");
  EXPECT_EQ(FormatProgram((dir_ / "EMPTY.NC").c_str(), out.c_str(), -1, config, elements), format_empty_source);
  EXPECT_EQ(ReadFile(out), "");

  EXPECT_EQ(FormatProgram((dir_ / "EMPTY.NC").c_str(), (dir_ / "no/such/dir.TMP").c_str(), -1, config, elements),
            format_failed);
  EXPECT_EQ(FormatProgram(dir_.path.c_str(), out.c_str(), -1, config, elements), format_failed)
      << "a source that cannot be read is no empty program";

  WriteFile(dir_ / "CR.NC", "G0 X1\r\r\n\x1Atrailing junk");
  EXPECT_EQ(FormatProgram((dir_ / "CR.NC").c_str(), out.c_str(), -1, config, elements), format_written);
  EXPECT_EQ(ReadFile(out), "%\r\nG0 X1\r\r\n%") << "one CR of the CR LF goes; 0x1A ends the source";
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  // 0111 covers the execute bits of owner, group and others; the output must have none of them.
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

}  // namespace
}  // namespace transmit
