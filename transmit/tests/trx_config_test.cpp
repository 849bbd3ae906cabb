/*
 * Checks how a machine's .TRX settings file becomes a TrxConfig: the defaults, the sections and
 * keys, and the treatment of empty or odd values. Most tests go through FromText, which writes a
 * text to a scratch file and reads it into a default TrxConfig, so a key that is absent keeps its
 * default. The tests that construct a TrxConfig with a machine name work in a folder of their own,
 * because the settings file is looked up and created in the current folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>

#include "transmit/tests/support/temp_folder.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {
namespace {

using testing::WriteFile;

// The scratch folder lasts just for this call; the result holds the values themselves and no
// longer needs the file.
TrxConfig FromText(const std::string& text) {
  ScratchFolder dir;
  WriteFile(dir / "M1.TRX", text);
  TrxConfig c;
  c.ReadFile((dir / "M1.TRX").c_str());
  return c;
}

TEST(TrxConfig, DefaultsWithoutAFileAndTheFileIsCreatedEmpty) {
  ScratchFolder dir;
  testing::InFolder here(dir.path);
  TrxConfig c("M1");
  EXPECT_TRUE(testing::FileExists(dir / "M1.TRX"));
  EXPECT_EQ(c.show_ascii, 0);
  EXPECT_EQ(c.port, 0);
  EXPECT_EQ(c.baud, 1200);
  EXPECT_EQ(c.parity, 'E');
  EXPECT_EQ(c.data_bits, 7);
  EXPECT_EQ(c.stop_bits, 1);
  EXPECT_EQ(c.xonxoff, 0);
  EXPECT_EQ(c.rtscts, 0);
  EXPECT_EQ(c.dtrdsr, 0);
  EXPECT_EQ(c.program_start, "%$13$10");
  EXPECT_EQ(c.program_end, "%");
  EXPECT_EQ(c.line_end, "$13$10");
  EXPECT_EQ(c.line_start, "");
  EXPECT_EQ(c.timeout_s, 5);
  // These flags follow from the texts: an empty head, tail and line start give 0, while the
  // program start, program end and line end have default texts and give 1.
  EXPECT_EQ((std::array<int, 6>{c.has_head, c.has_tail, c.has_program_start, c.has_program_end, c.has_line_start,
                                c.has_line_end}),
            (std::array<int, 6>{0, 0, 1, 1, 0, 1}));
  EXPECT_EQ(c.send_before_on + c.send_after_on, 0);
  EXPECT_EQ(c.command_start, "TX");
  EXPECT_EQ(c.comment_start, "(");
  EXPECT_EQ(c.comment_end, ")");
  EXPECT_EQ(c.number_start, ":");
  EXPECT_EQ(c.name_start, "(NOME ");
  EXPECT_EQ(c.name_end, ")");
  EXPECT_EQ(c.search_root, "C:\\");
  EXPECT_EQ(c.upload_folder, "C:\\");
  EXPECT_EQ(c.notify_control, 1);
  EXPECT_EQ(c.remote_wait_s, 0);
  // The five replacement characters in one comparison: dot, number sign, blank, backslash and
  // asterisk stand for themselves by default.
  EXPECT_EQ(std::string({c.dot_char, c.number_char, c.blank_char, c.backslash_char, c.all_char}), ".# \\*");
  EXPECT_EQ(c.xon, 17);
  EXPECT_EQ(c.xoff, 19);
  EXPECT_EQ(c.wait_xon, 0);
  EXPECT_EQ(c.max_length, 9999);
  EXPECT_EQ(c.name_format, "#4");
  EXPECT_EQ(c.extension, "NC");
  EXPECT_EQ(c.max_line_number, 99999);
  EXPECT_EQ(c.ignore_lines, ":");
}

TEST(TrxConfig, EveryKeyIsReadFromItsSection) {
  // The values differ from the defaults, so a key that is not read, or is read from the wrong
  // section, shows up as a failed check.
  TrxConfig c = FromText(
      "[PARAMETRI GENERALI]\r\nmostra ascii=1\r\n"
      "[TRASMISSIONE SERIALE]\r\nporta=COM3\r\nbaud=9600\r\nparita=None\r\nbit dati=8\r\nbit stop=2\r\n"
      "xonxoff=5\r\nrtscts=3\r\ndtrdsr=2\r\n"
      "[FORMATO PROGRAMMA]\r\ntesta=H#\r\ncoda=T\r\ninizio programma=\r\nfine programma=M30\r\n"
      "inizio riga=N\r\nfine riga=\r\nignoraRx=$0\r\ntime out=12\r\n"
      "[CONFIGURAZIONE AVANZATA]\r\nfine dopo=M6,T\r\nmanda dopo=$13\r\ncambia due punti=1\r\n"
      "[REMOTO]\r\ninizio comandi=REQ\r\ninizio commento=<\r\nfine commento=>\r\ninizio num. prog.=O\r\n"
      "inizio nome=NAME=\r\nfine nome=\r\ndir. inizio ricerca=D:\\NC\\\r\ndir. scarico=D:\\UP\\\r\n"
      "notifica CN=0\r\nattesa remoto=3\r\npunto=_\r\ndiesis=@\r\nspazio=~\r\nbackslash=/\r\nasterisco=?\r\n"
      "[OPZIONI TX SERIALE]\r\nxon=1\r\nxoff=2\r\naspetta xon=1\r\n");
  EXPECT_EQ(c.show_ascii, 1);
  EXPECT_EQ(c.port, 2);
  EXPECT_EQ(c.baud, 9600);
  EXPECT_EQ(c.parity, 'N');
  EXPECT_EQ(c.data_bits, 8);
  EXPECT_EQ(c.stop_bits, 2);
  EXPECT_EQ(c.xonxoff, 1) << "flags are 0/1";
  // Unlike xonxoff, these two keep the number from the file and are not reduced to 0 or 1.
  EXPECT_EQ(c.rtscts, 3);
  EXPECT_EQ(c.dtrdsr, 2);
  EXPECT_EQ(c.head, "H#");
  EXPECT_EQ(c.tail, "T");
  EXPECT_EQ(c.program_start, "");
  EXPECT_EQ(c.program_end, "M30");
  EXPECT_EQ(c.line_start, "N");
  EXPECT_EQ(c.line_end, "");
  // Here the program start and line end are present but empty, which switches them off, while the
  // head, tail and line start now have a text.
  EXPECT_EQ((std::array<int, 6>{c.has_head, c.has_tail, c.has_program_start, c.has_program_end, c.has_line_start,
                                c.has_line_end}),
            (std::array<int, 6>{1, 1, 0, 1, 1, 0}));
  EXPECT_EQ(c.ignore_rx, "$0");
  EXPECT_EQ(c.timeout_s, 12);
  // Needs no key of its own: a list in "fine dopo" together with a text in "manda dopo" turns it
  // on.
  EXPECT_EQ(c.send_after_on, 1);
  EXPECT_EQ(c.end_after, "M6,T");
  EXPECT_EQ(c.send_after, "$13");
  EXPECT_EQ(c.colon_to_o, 1);
  EXPECT_EQ(c.command_start, "REQ");
  EXPECT_EQ(c.comment_start, "<");
  EXPECT_EQ(c.comment_end, ">");
  EXPECT_EQ(c.number_start, "O");
  EXPECT_EQ(c.name_start, "NAME=") << "the value is everything after the first =";
  EXPECT_EQ(c.name_end, "");
  EXPECT_EQ(c.search_root, "D:\\NC\\");
  EXPECT_EQ(c.upload_folder, "D:\\UP\\");
  EXPECT_EQ(c.notify_control, 0);
  EXPECT_EQ(c.remote_wait_s, 3);
  EXPECT_EQ(std::string({c.dot_char, c.number_char, c.blank_char, c.backslash_char, c.all_char}), "_@~/?");
  EXPECT_EQ(c.xon, 1);
  EXPECT_EQ(c.xoff, 2);
  EXPECT_EQ(c.wait_xon, 1);
}

// The stored port counts from 0, so COM1 is 0 and COM10 is 9, which also shows that more than one
// digit is read. Anything without a number from 1 up gives -1, and COM-2 gives -1 too, not -3.
TEST(TrxConfig, PortValues) {
  struct Case {
    const char* value;
    int port;
  } cases[] = {{"COM1", 0}, {"COM3", 2}, {"COM10", 9}, {"COM0", -1}, {"COM", -1}, {"", -1}, {"COMX", -1}, {"COM-2", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(FromText(std::string("[TRASMISSIONE SERIALE]\r\nporta=") + c.value + "\r\n").port, c.port) << c.value;
}

// A key that is present but empty does not fall back to its default: the data bits become 0
// instead of 7 and the time-out 0 instead of 5.
TEST(TrxConfig, EmptyAndMalformedValues) {
  TrxConfig c = FromText(
      "[TRASMISSIONE SERIALE]\r\nbaud=96oo\r\nbit dati=\r\n[FORMATO PROGRAMMA]\r\ntime out=\r\n"
      "[REMOTO]\r\ndiesis=\r\npunto=\r\nspazio=\r\nbackslash=\r\nasterisco=\r\n");
  EXPECT_EQ(c.baud, 96) << "leading digits";
  EXPECT_EQ(c.data_bits, 0);
  EXPECT_EQ(c.timeout_s, 0) << "an empty time-out is no limit";
  EXPECT_EQ(std::string({c.dot_char, c.number_char, c.blank_char, c.backslash_char, c.all_char}),
            std::string(5, '\0'))
      << "an empty character setting switches its rule off";
}

// The switch is on when there is both a list of words and a text to send. If either one is
// missing, both come out empty, so a list without a text leaves nothing behind. "fine prima" alone
// still counts, because an absent text is taken from the program end.
TEST(TrxConfig, SendBeforeAndAfterSwitches) {
  struct Case {
    const char* advanced;
    int on;
    const char* list;
    const char* text;
  } cases[] = {
      {"fine prima=M30\r\n", 1, "M30", "%"},                   // absent: the program end text
      {"fine prima=M30\r\nmanda prima=\r\n", 0, "", ""},       // present and empty: nothing
      {"fine prima=M30\r\nmanda prima=$13\r\n", 1, "M30", "$13"},
      {"manda prima=X\r\n", 0, "", ""},                        // no list: both empty
      {"fine prima=\r\nmanda prima=X\r\n", 0, "", ""},
  };
  for (const auto& c : cases) {
    TrxConfig cfg = FromText(std::string("[CONFIGURAZIONE AVANZATA]\r\n") + c.advanced);
    EXPECT_EQ(cfg.send_before_on, c.on) << c.advanced;
    EXPECT_EQ(cfg.end_before, c.list) << c.advanced;
    EXPECT_EQ(cfg.send_before, c.text) << c.advanced;
    EXPECT_EQ(cfg.send_after_on, 0);
  }
  // The text that fills in is the program end of this file, M02, and not the default %.
  TrxConfig end = FromText("[FORMATO PROGRAMMA]\r\nfine programma=M02\r\n[CONFIGURAZIONE AVANZATA]\r\nfine dopo=T\r\n");
  EXPECT_EQ(end.send_after_on, 1);
  EXPECT_EQ(end.send_after, "M02");
}

TEST(TrxConfig, SectionsAreExactAndLineEndsStripped) {
  // The three parts test one rule each: a section in small letters, a value followed by CR LF, and
  // the end-of-file character 0x1A in front of a section. That last section would set the comment
  // end to ], so the default ) shows that it was not reached.
  TrxConfig c = FromText("[remoto]\r\ninizio comandi=XX\r\n[REMOTO]\r\ninizio commento=[\r\n\x1A[REMOTO]\r\nfine commento=]\r\n");
  EXPECT_EQ(c.command_start, "TX") << "[remoto] is another section";
  EXPECT_EQ(c.comment_start, "[") << "no CR left in the value";
  EXPECT_EQ(c.comment_end, ")") << "nothing after 0x1A is read";
}

TEST(TrxConfig, TheSettingsFileIsFoundWhateverItsCaseAndReadOnlyFilesAreRead) {
  ScratchFolder dir;
  testing::InFolder here(dir.path);
  WriteFile(dir / "m1.trx", "[TRASMISSIONE SERIALE]\r\nbaud=4800\r\n");
  // Reading must not depend on write access, although a settings file that does not exist is
  // created.
  chmod((dir / "m1.trx").c_str(), 0444);
  bool exists = false;
  EXPECT_EQ(TrxConfig::SettingsFile("M1", &exists), "m1.trx");
  EXPECT_TRUE(exists);
  EXPECT_EQ(TrxConfig("M1").baud, 4800);
  // Creating M1.TRX beside m1.trx would leave two files for one machine on a file system that
  // tells cases apart.
  EXPECT_FALSE(testing::FileExists(dir / "M1.TRX")) << "no second file";
  // exists is still true from the lookup of M1, so the check below shows that a failed lookup sets
  // it to false and does not just leave it alone.
  TrxConfig::SettingsFile("M2", &exists);
  EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace transmit
