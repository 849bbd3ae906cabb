#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "transmit/request_server.hpp"
#include "transmit/tests/support/dnc_stand_in.hpp"

namespace transmit {
namespace {

namespace fs = std::filesystem;
using testing::DncStandIn;
using testing::MessageLog;
using testing::ReadFile;
using testing::WriteFile;

// The name runs from the first opening mark to the next closing mark, so "TX (O1000) (X)" gives
// O1000 and a return value of 5, its length. A closing mark that is asked for but absent gives an
// empty result, while an empty closing mark takes the rest of the line.
TEST(ExtractBetween, MarksOfANameInALine) {
  struct Case {
    const char *line, *open, *close, *out;
  } cases[] = {
      {"TX (O1000) (X)", "(", ")", "O1000"},
      {"(NOME PROG:1)", "(NOME ", ")", "PROG:1"},
      {"(NOME PROG", "(NOME ", ")", ""},  // no closing mark
      {"(NOME PROG", "(NOME ", "", "PROG"},
      {"no marks", "(", ")", ""},
      {"()", "(", ")", ""},
  };
  for (const auto& c : cases) {
    // The starting text shows that the output is cleared even when no mark is found; otherwise
    // "junk" would pass for a name.
    Stringa out("junk");
    EXPECT_EQ(ExtractBetween(c.line, c.open, c.close, out), static_cast<int>(std::string(c.out).size())) << c.line;
    EXPECT_EQ(out, c.out) << c.line;
  }
}

// A search tree mapped as drive C:, a work folder as the worker's current folder, and the main
// program collecting the reports.
class RequestServerTest : public ::testing::Test {
 protected:
  // server_ already exists when this runs, built on a config_ that is still at its defaults. The
  // settings made here, and the ones tests change later in their bodies, take effect because the
  // server reads the same config_ object.
  void SetUp() override {
    setenv("VELDO_DRIVE_C", tree_.path.c_str(), 1);
    for (const char* d : {"NC", "NC/X/SUB", "NC/ARCH", "UP"}) fs::create_directories(tree_ / d);
    WriteFile(tree_ / "NC/O1000.NC", "O1000\r\n");
    WriteFile(tree_ / "NC/part2.nc", "P2\r\n");
    WriteFile(tree_ / "NC/X/SUB/P1.NC", "P1\r\n");
    WriteFile(tree_ / "NC/X/DEEP.NC", "deep\r\n");
    // This file lies one level above the search root C:\NC, where a name with ".." or an absolute
    // path would reach it.
    WriteFile(tree_ / "SECRET.NC", "outside the root\r\n");
    config_.search_root = "C:\\NC";
    config_.upload_folder = "C:\\UP\\";
    worker_.notify_window = DncStandIn::window;
    worker_.line_id = 3;
    worker_.OpenReportChannels();
  }
  // The variable belongs to the whole process; left set, it would map drive C: of a later test to
  // this test's folder.
  void TearDown() override { unsetenv("VELDO_DRIVE_C"); }

  // The file is rewritten in full on each call, so one test can play several receptions in a row.
  // A nonzero line_error stands for a reception that the line ended with an error.
  bool Parse(const std::string& received, int line_error = 0) {
    WriteFile(work_ / "COMANDO.001", received);
    return server_.ParseRequest(0, line_error);
  }
  // The queue is indexed from 1 up to and including Count(). The number is the one given after '#'
  // in the request, or -1 when the request had none.
  std::vector<std::pair<std::string, int>> Queued() {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 1; i <= server_.Queue().Count(); ++i)
      out.emplace_back(std::string(server_.Queue().At(i)->path.View()), server_.Queue().At(i)->number);
    return out;
  }
  // Reads until 100 ms pass without a report, so a call lasts at least that long and a second call
  // sees just the reports made since the first.
  std::vector<uint32_t> Codes() {
    std::vector<uint32_t> codes;
    while (auto r = zemo_.NextReport(100)) codes.push_back(r->code);
    return codes;
  }
  std::string T(const std::string& rel) { return tree_ / rel; }

  // The members depend on this order: zemo_ sets up the IPC folder before the worker opens its
  // channels, here_ needs the path of work_, and server_ refers to config_ and worker_.
  // Destruction runs backwards, so here_ leaves the work folder before work_ is destroyed.
  DncStandIn zemo_;
  MessageLog log_;
  ScratchFolder tree_, work_;
  testing::InFolder here_{work_.path};
  platform::FakeClock clock_;
  Worker worker_{clock_};
  TrxConfig config_;
  RequestServer server_{config_, worker_, "M1"};
};

TEST_F(RequestServerTest, NamedProgramsAreFoundBelowTheRoot) {
  // Five ways to name a program: without extension, in another case, with a folder and a number,
  // and by a bare name deeper in the tree. SUB\P1#25 is found in NC/X/SUB although SUB is not
  // directly below the root, and its 25 travels with the queue entry. The line without marks adds
  // nothing.
  EXPECT_TRUE(Parse("%\r\nTX (O1000)\r\n(PART2.NC)\r\n(SUB\\P1#25)\r\nno name here\r\n(DEEP)\r\n"));
  EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{T("NC/O1000.NC"), -1},
                                                                {T("NC/part2.nc"), -1},
                                                                {T("NC/X/SUB/P1.NC"), 25},
                                                                {T("NC/X/DEEP.NC"), -1}}));
  // One report for the whole request, however many programs it names.
  EXPECT_EQ(Codes(), std::vector<uint32_t>{1059});
}

TEST_F(RequestServerTest, WildcardQueuesTheMatchingProgramsOfOneFolder) {
  // *.NC takes the two programs directly in NC and leaves out those in X; X\* takes DEEP.NC but
  // not SUB/P1.NC one level further down. A pattern without a match is answered like a missing
  // program, and its text gets no .NC added.
  EXPECT_TRUE(Parse("TX(*.NC)\r\n(X\\*)\r\n(*.TXT)\r\n"));
  EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{T("NC/O1000.NC"), -1},
                                                                {T("NC/part2.nc"), -1},
                                                                {T("NC/X/DEEP.NC"), -1},
                                                                {"ZMOER001.001", -1}}));
  EXPECT_EQ(zemo_.Texts(100), std::vector<std::string>{"*.TXT"});
}

TEST_F(RequestServerTest, MissingProgramsAndFoldersGetErrorPrograms) {
  EXPECT_TRUE(Parse("TX\r\n(x9)\r\n(NOPE\\P1#7)\r\n(SUB\\X9)\r\n"));
  // After 1059 for the request itself, a missing program gives 1061 and a missing folder 1060, in
  // the order of the names.
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{1059, 1061, 1060, 1061}));
  // The main program gets the name in the case it was typed, x9.NC, while the error program for
  // the control shows it in capitals. For a missing folder just the folder is named.
  EXPECT_EQ(zemo_.Texts(100), (std::vector<std::string>{"x9.NC", "NOPE", "SUB\\X9.NC"}));
  EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"ZMOER001.001", -1}, {"ZMOER002.001", 7},
                                                                {"ZMOER003.001", -1}}));
  EXPECT_EQ(ReadFile(work_ / "ZMOER001.001"), "(Errore)\r\n(X9.NC NON TROVATO)\r\n");
  // The request carried the number 7, so this error program opens with a number line. Its entry is
  // queued with 7, and sending replaces the number of such a line, as :100 becomes :25 in the
  // serve loop test.
  EXPECT_EQ(ReadFile(work_ / "ZMOER002.001"), ":1\r\n(Errore)\r\n(DIR NOPE NON TROVATA)\r\n");
  EXPECT_EQ(ReadFile(work_ / "ZMOER003.001"), "(Errore)\r\n(SUB\\X9.NC NON TROVATO)\r\n");
}

TEST_F(RequestServerTest, LongNamesAreAnsweredWithAnErrorProgram) {
  // Names longer than the text file's 1023-character lines; past 4096 the line is cut.
  const std::string long_name(2000, 'L'), huge_name(10240, 'H');
  // The valid name at the end shows that reading picks up again at the next line after a cut one:
  // the rest of the 10240 characters is not taken for further names.
  EXPECT_TRUE(Parse("TX\r\n(" + long_name + ")\r\n(" + huge_name + ")\r\n(O1000)\r\n"));
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{1059, 1061, 1061}));
  EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"ZMOER001.001", -1}, {"ZMOER002.001", -1},
                                                                {T("NC/O1000.NC"), -1}}));
  // The comment is cut to one line of a program that is sent: 1023 characters with its marks.
  EXPECT_EQ(ReadFile(work_ / "ZMOER001.001"), "(Errore)\r\n(" + std::string(1009, 'L') + " NON TROVATO)\r\n");
  // The count comes from 1023 - 2 marks - 12 characters of " NON TROVATO" = 1009, so the name is
  // shortened and the message stays whole.
  EXPECT_EQ(ReadFile(work_ / "ZMOER002.001"), "(Errore)\r\n(" + std::string(1009, 'H') + " NON TROVATO)\r\n");
  EXPECT_EQ(zemo_.Texts(100), (std::vector<std::string>{long_name + ".NC", std::string(4095, 'H') + ".NC"}));
}

TEST_F(RequestServerTest, WithoutNotificationTheControlGetsNothing) {
  // Switches off the error programs for the control, both the file and its queue entry; the
  // reports to the main program stay.
  config_.notify_control = 0;
  EXPECT_TRUE(Parse("TX(X9)\r\n"));
  EXPECT_TRUE(server_.Queue().Empty());
  EXPECT_FALSE(testing::FileExists(work_ / "ZMOER001.001"));
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{1059, 1061}));
}

TEST_F(RequestServerTest, NothingOutsideTheRootIsServed) {
  fs::create_symlink(T("SECRET.NC"), T("NC/LINKED.NC"));
  fs::create_symlink(T(""), T("NC/X/UP"));  // a folder link back up: a cycle
  // Turns a colon in a name into the letter O. The colon of a drive has to be left alone, or
  // C:\NC\O1000.NC below would not be found.
  config_.colon_to_o = 1;
  // A refused name is handled as a missing one and still takes its place in the queue, so the
  // indexes below follow the order of the names here: 0 to 4 try to leave the root, 5 is valid, 6
  // goes through the link and 7 is a folder.
  EXPECT_TRUE(Parse("TX\r\n(..\\SECRET)\r\n(C:\\SECRET.NC)\r\n(\\\\..\\SECRET.NC)\r\n(LINKED)\r\n(X\\..\\..\\SECRET)\r\n"
                    "(C:\\NC\\O1000.NC#3)\r\n(UP\\NC\\O1000)\r\n(C:\\NC\\X)\r\n"));
  auto queued = Queued();
  // Has to stop the test on a mismatch, as the checks below index up to 7.
  ASSERT_EQ(queued.size(), 8u);
  EXPECT_EQ(queued[7].first.rfind("ZMOER", 0), 0u) << "a folder is no program";
  for (int i : {0, 1, 2, 3, 4}) EXPECT_EQ(queued[i].first.rfind("ZMOER", 0), 0u) << i << ": " << queued[i].first;
  EXPECT_EQ(queued[5], (std::pair<std::string, int>{T("NC/O1000.NC"), 3})) << "an absolute name inside the root";
  EXPECT_EQ(queued[6].first.rfind("ZMOER", 0), 0u) << "links to folders are never entered";
}

TEST_F(RequestServerTest, ArchiveHeadersNameProgramsWhenTheArchiveFlagIsSet) {
  // Builds a 56-byte header: 6 bytes, then a name field of 50 that a NUL ends early. The 'z'
  // filler after the NUL would show up in the name if reading went past it.
  auto header = [](const std::string& name, bool nul = true) {
    std::string h(56, 'z');
    h.replace(6, name.size(), name);
    if (nul) h[6 + name.size()] = '\0';
    return h;
  };
  // The header file supplies the program name and the .NC file with the same base name supplies
  // the content, whatever the case of its extension. Both .~dr and .~db count as headers.
  WriteFile(T("NC/ARCH/a1.~dr"), header("PRG7"));
  WriteFile(T("NC/ARCH/a1.nc"), "PRG7\r\n");
  WriteFile(T("NC/ARCH/a0.~dr"), header("STALE"));  // its .NC file is gone
  WriteFile(T("NC/ARCH/a2.~db"), header("STALE"));
  WriteFile(T("NC/ARCH/a2.NC"), "STALE\r\n");
  // Only 10 bytes long: PRG8 stands at the right offset, but the header is incomplete.
  WriteFile(T("NC/ARCH/short.~db"), "abcdefPRG8");
  WriteFile(T("NC/ARCH/full.~db"), std::string(6, 'h') + std::string(50, 'N'));
  WriteFile(T("NC/ARCH/full.NC"), "N\r\n");
  worker_.archive = 1;
  EXPECT_TRUE(Parse("TX\r\n(PRG7)\r\n(STALE)\r\n(PRG8)\r\n(" + std::string(50, 'N') + ")\r\n"));
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[0].first, T("NC/ARCH/a1.nc"));
  EXPECT_EQ(queued[1].first, T("NC/ARCH/a2.NC")) << "a stale header does not end the search";
  EXPECT_EQ(queued[2].first, "ZMOER001.001") << "a file shorter than a header is skipped";
  EXPECT_EQ(queued[3].first, T("NC/ARCH/full.NC")) << "a name without NUL is read to 50 bytes";

  worker_.archive = 0;
  server_.Queue().PopFront();
  // The function works on the bytes it is given and does not depend on the archive flag, which is
  // off by now.
  EXPECT_EQ(ArchiveHeaderName(header("X")), "X");
  EXPECT_EQ(ArchiveHeaderName("short"), std::nullopt);
}

TEST_F(RequestServerTest, NameTranslationAndTheDriveColon) {
  config_.colon_to_o = 1;
  config_.dot_char = '_';
  config_.blank_char = '~';
  config_.backslash_char = '/';
  WriteFile(T("NC/X/SUB/A B.NC"), "ab\r\n");
  WriteFile(T("NC/AOB.NC"), "aob\r\n");
  // With these settings C:/NC/X/SUB/A~B_NC becomes C:\NC\X\SUB\A B.NC, and A:B becomes AOB before
  // .NC is added. Blanks typed at the end of a name are dropped, whereas the translated one inside
  // is kept.
  EXPECT_TRUE(Parse("TX\r\n(C:/NC/X/SUB/A~B_NC)\r\n(A:B)\r\n(SUB/A~B  )\r\n"));
  EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{T("NC/X/SUB/A B.NC"), -1},
                                                                {T("NC/AOB.NC"), -1},
                                                                {T("NC/X/SUB/A B.NC"), -1}}));
}

TEST_F(RequestServerTest, TheMarkerCountsInTheFirstTenLinesOnly) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "G0\r\n";
  EXPECT_FALSE(Parse(text + "TX(O1000)\r\n"));
  EXPECT_TRUE(server_.Queue().Empty());
  EXPECT_TRUE(testing::FileExists(T("UP/M1.0"))) << "stored as an upload";
  EXPECT_TRUE(Parse("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nTX(O1000)\r\n"));
}

TEST_F(RequestServerTest, UploadsAreStoredUnderTheirNameOrANumberedOne) {
  // PROG:1 is stored as PROGO1.NC: the colon becomes O here without the test setting colon_to_o.
  EXPECT_FALSE(Parse("%\r\n(NOME PROG:1)\r\nG0 X1\r\n%\r\n"));
  EXPECT_EQ(ReadFile(T("UP/PROGO1.NC")), "%\r\n(NOME PROG:1)\r\nG0 X1\r\n%\r\n");
  EXPECT_EQ(Codes(), std::vector<uint32_t>{1062});
  EXPECT_EQ(zemo_.Texts(100), std::vector<std::string>{T("UP/PROGO1.NC")});

  WriteFile(T("UP/PROGO1.NC"), "old");
  // Lines that arrive with a bare LF are stored with CR LF.
  EXPECT_FALSE(Parse("(NOME PROG:1)\nnew\n"));
  EXPECT_EQ(ReadFile(T("UP/PROGO1.NC")), "(NOME PROG:1)\r\nnew\r\n") << "an upload replaces the stored one";

  // Without a name the file is called after the machine, with the first free number as its
  // extension, so the second upload does not overwrite the first.
  EXPECT_FALSE(Parse("G1\r\n"));
  EXPECT_FALSE(Parse("G2\r\n"));
  EXPECT_EQ(ReadFile(T("UP/M1.0")), "G1\r\n");
  EXPECT_EQ(ReadFile(T("UP/M1.1")), "G2\r\n");
  // M1.0 and M1.1 are taken, so these three go to M1.2, M1.3 and M1.4; finding M1.4 proves that
  // none of them was dropped.
  for (const char* bad : {"(NOME ../../ESCAPE)", "(NOME A/B)", "(NOME A\x01)"}) {
    EXPECT_FALSE(Parse(std::string(bad) + "\r\n"));
  }
  EXPECT_TRUE(testing::FileExists(T("UP/M1.4"))) << "names that are no single file name use the numbered one";
  EXPECT_FALSE(testing::FileExists(tree_ / "../ESCAPE.NC"));

  // The setting needs its trailing backslash: C:\UP followed by Q.NC gives C:\UPQ.NC, a file
  // beside the folder.
  config_.upload_folder = "C:\\UP";
  EXPECT_FALSE(Parse("(NOME Q)\r\n"));
  EXPECT_TRUE(testing::FileExists(T("UPQ.NC"))) << "the upload folder is joined without a separator";
}

TEST_F(RequestServerTest, UploadsCutShortOrUnwritableAreNotReportedAsStored) {
  WriteFile(T("UP/PROG.NC"), "the whole program");
  // The line error alone decides here: the text names a program and looks complete, but it must
  // not replace the whole one already stored.
  EXPECT_FALSE(Parse("(NOME PROG)\r\nG0\r\n", 4));
  EXPECT_EQ(ReadFile(T("UP/PROG.NC")), "the whole program");
  EXPECT_EQ(ReadFile(work_ / "COMANDO.001"), "(NOME PROG)\r\nG0\r\n") << "the received text stays";

  // Opening the link for writing would overwrite a file outside the upload folder.
  fs::create_symlink(T("SECRET.NC"), T("UP/LINK.NC"));
  EXPECT_FALSE(Parse("(NOME LINK)\r\nG0\r\n"));
  EXPECT_EQ(ReadFile(T("SECRET.NC")), "outside the root\r\n") << "links are not followed";
  config_.upload_folder = "C:\\NOFOLDER\\";
  EXPECT_FALSE(Parse("(NOME P)\r\nG0\r\n"));
  // None of the three attempts may send 1062, since the main program would take that as a stored
  // program. The two failed writes show up in the message log instead.
  EXPECT_EQ(Codes(), std::vector<uint32_t>{});
  EXPECT_EQ(log_.Count("LINK.NC\" FILE: CTXRX\\VELDO"), 1);
  EXPECT_EQ(log_.Count("NOFOLDER/P.NC\" FILE: CTXRX\\VELDO"), 1);
}

TEST_F(RequestServerTest, AReceivedFileThatCannotBeOpenedIsReported) {
  // Called directly rather than through Parse, so there is no COMANDO.001 in the work folder.
  EXPECT_FALSE(server_.ParseRequest(4, 0));
  EXPECT_EQ(Codes(), std::vector<uint32_t>{1058});
}

}  // namespace
}  // namespace transmit
