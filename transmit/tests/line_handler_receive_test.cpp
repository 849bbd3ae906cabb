/*
 * Runs the receiving half of the serial line in virtual time: bytes are scheduled into the fake
 * driver, waits advance the shared fake clock through the host's Sleep, and the tests then look at
 * the file, the error code, the unread bytes and the clock. Settings and scheduled bytes are
 * prepared before the SerialLine is built. The plain tests call WaitFirstByte and then
 * ReceiveToFile; the request tests call ReceiveRequest, which also chooses the file name and waits
 * for the line to fall silent.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/serial/fake_serial_driver.hpp"
#include "transmit/line_handler.hpp"
#include "transmit/line_handler_ascii_trace.hpp"
#include "transmit/tests/line_handler_test_host.hpp"

namespace {

using platform::FakeSerialDriver;
using Op = FakeSerialDriver::Op;
using transmit::TrxConfig;
using transmit::SerialLine;
using transmit::testing::ReadFile;
using transmit::StopRequest;

// The driver and the host refer to the same clock, and file is built from dir, so clock and dir
// must stay declared ahead of them.
struct LineReceiveTest : ::testing::Test {
  platform::FakeClock clock;
  FakeSerialDriver driver{clock};
  transmit::testing::TestLineHost host{clock};
  ScratchFolder dir;
  TrxConfig settings;
  std::string file = dir / "rx.txt";

  void SetUp() override { clock.advance(1000); }
  // Receives one transmission the way the serve loop does it, into `file`.
  bool Receive(SerialLine& line) {
    line.WaitFirstByte();
    return line.ReceiveToFile(file, 0);
  }
};

TEST_F(LineReceiveTest, ProgramBetweenStartAndEndIsWrittenLineByLine) {
  // The last argument spaces the bytes 1 ms apart. The "xy" ahead of the start mark never reaches
  // the file.
  driver.receive_at(2000, "xy%\r\nG0 X1\r\nM30\r\n%", 1);
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(line.ErrorCode(), 0);
  // The end mark writes the line before it, here an empty one.
  EXPECT_EQ(ReadFile(file), "G0 X1\r\nM30\r\n\r\n");
  EXPECT_EQ(host.ReportCodes(), (std::vector<int>{1063}));
  EXPECT_EQ(driver.unread(), 0u);
  // There is just one set_params here: ReceiveToFile keeps the parameters given at opening, while
  // ReceiveRequest sets them a second time.
  EXPECT_EQ(driver.call_names(), "open set_params after_open before_transfer after_transfer");
}

TEST_F(LineReceiveTest, EndMarkWritesTheRestOfTheLineAndTheLineFallsSilent) {
  driver.receive_at(2000, "%\r\nG1\r\nM30%");
  driver.receive_after(300, "junk");  // dropped while the line falls silent
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(ReadFile(file), "G1\r\nM30\r\n");
  EXPECT_EQ(driver.unread(), 0u);
  // The junk arrives at 2300 ms and restarts the silence, so the clock must end more than 500 ms
  // after it, not after the end mark at 2000 ms.
  EXPECT_GT(clock.now_ms(), 2300u + 500u);
}

TEST_F(LineReceiveTest, SilenceAfterTheFirstLineIsATimeOutError) {
  driver.receive_at(2000, "%\r\nG0\r\nG1");
  SerialLine line(settings, driver, host);
  EXPECT_FALSE(Receive(line));
  EXPECT_EQ(line.ErrorCode(), transmit::error_timeout);
  EXPECT_EQ(ReadFile(file), "G0\r\n");  // the unfinished line is dropped
  // The last byte came at 2000 ms and the default time-out is five seconds; the error falls in the
  // first millisecond beyond it, at 7001.
  EXPECT_EQ(clock.now_ms(), 2000u + 5001u);
  // A reception that starts with an error code set does nothing.
  EXPECT_FALSE(line.ReceiveToFile(dir / "again.txt", 0));
  EXPECT_FALSE(std::filesystem::exists(dir / "again.txt"));
}

TEST_F(LineReceiveTest, WithoutProgramEndSilenceEndsTheProgram) {
  settings.has_program_end = false;
  settings.program_end = "";
  // Before the first line has ended, the control may pause as long as it likes.
  driver.receive_at(2000, "%\r\nG0");
  // The 60 s pause is twelve times the time-out, yet no error, since no line has ended so far.
  // After "G1" the silence does count: it ends the program successfully, and "G2", which has no
  // line end, is dropped.
  driver.receive_after(60000, "\r\nG1\r\nG2");
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(line.ErrorCode(), 0);
  EXPECT_EQ(ReadFile(file), "G0\r\nG1\r\n");
  const std::uint64_t last_byte = 2000 + 3 + 60000 + 5;
  EXPECT_GE(clock.now_ms(), last_byte + 5000);
  EXPECT_LT(clock.now_ms(), last_byte + 5000 + 600);
}

TEST_F(LineReceiveTest, WithoutTimeOutOnlyBytesOrTheStopRequestEndTheWait) {
  settings.has_program_end = false;
  settings.program_end = "";
  // Zero switches the time-out off, so after "G1" only the stop request at one hour can end the
  // wait.
  settings.timeout_s = 0;
  driver.receive_at(2000, "%\r\nG0\r\nG1");
  host.StopAt(3600 * 1000);
  SerialLine line(settings, driver, host);
  line.WaitFirstByte();
  EXPECT_THROW(line.ReceiveToFile(file, 0), StopRequest);
  EXPECT_EQ(clock.now_ms(), 3600u * 1000u);
  EXPECT_EQ(ReadFile(file), "G0\r\n");  // what came is in the closed file
}

TEST_F(LineReceiveTest, EveryUntimedWaitLooksAtTheStopRequest) {
  struct Case {
    const char* name;
    const char* bytes;  // what the control sends at 2000 ms
  } cases[] = {
      {"first byte", ""},
      {"first line", "%\r\nG0"},
      {"noise instead of a start", nullptr},
  };
  // Each case has its own driver and host but shares the fixture's clock, which has moved on by
  // then, so its times are counted from the present moment.
  for (const auto& c : cases) {
    FakeSerialDriver d(clock);
    transmit::testing::TestLineHost h(clock);
    const std::uint64_t stop_at = clock.now_ms() + 60 * 1000;  // while the noise still comes
    h.StopAt(stop_at);
    if (c.bytes != nullptr) {
      d.receive_at(clock.now_ms() + 1000, c.bytes);
    } else {
      // Four bytes fall in each millisecond, so two million last 500 s, far beyond the stop at 60
      // s. The driver is never empty, and a wait that checks for the stop only when it finds no
      // byte would miss it.
      for (int i = 0; i < 2000000; ++i) d.receive_at(clock.now_ms() + 1000 + i / 4, "x");
    }
    SerialLine line(settings, d, h);
    EXPECT_THROW(Receive(line), StopRequest) << c.name;
    EXPECT_LE(clock.now_ms(), stop_at + 1000) << c.name;
  }
}

TEST_F(LineReceiveTest, ContinuousBytesCannotHoldTheWorkerWhileTheLineFallsSilent) {
  driver.receive_at(2000, "%");
  // Eight bytes a millisecond keep coming from 2001 ms to about 27000 ms, so no silence can begin
  // before the stop at 5000 ms.
  for (int i = 0; i < 200000; ++i) driver.receive_at(2001 + i / 8, "z");
  host.StopAt(5000);
  SerialLine line(settings, driver, host);
  line.WaitFirstByte();
  EXPECT_THROW(line.WaitSilence(), StopRequest);
}

TEST_F(LineReceiveTest, IgnoredBytesColonsAndLineStart) {
  settings.ignore_rx = "$10";
  settings.line_end = "$13";
  settings.colon_to_o = true;
  settings.has_line_start = true;
  settings.line_start = "N";
  settings.program_start = "%$13";
  // Bytes before a line start are dropped, also a program end.
  driver.receive_at(2000, "\n%\r\n:100\rxN10 G0:1\r\n\nN20 M30\r%N%");
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(ReadFile(file), "10 G0O1\r\n20 M30\r\n\r\n");
}

TEST_F(LineReceiveTest, LongLinesGoOutInPiecesOfHundredBytesWithoutLineEnd) {
  // 250 bytes leave as pieces of 100, 100 and 50. A line end added between pieces would split the
  // block in the file.
  const std::string long_line(250, 'A');
  driver.receive_at(2000, "%\r\n" + long_line + "\r\n%");
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(ReadFile(file), long_line + "\r\n\r\n");
}

TEST_F(LineReceiveTest, BytesInsideALineAreWrittenAsTheyStand) {
  // With CR alone as the line end, a byte 10 belongs to the line: it is written as one byte,
  // never widened to CR LF, also inside a piece of a long line.
  settings.program_start = "%$13";
  settings.line_end = "$13";
  // The line has 101 bytes with the LF as the hundredth, so it is the last byte of the first piece
  // and "C" goes out alone in the second.
  const std::string long_line = std::string(99, 'B') + "\n" + "C";
  driver.receive_at(2000, "%\rG0\nX1\r" + long_line + "\r%");
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(ReadFile(file), "G0\nX1\r\n" + long_line + "\r\n\r\n");
}

TEST_F(LineReceiveTest, AFileThatDoesNotTakeTheBytesFailsTheReception) {
  driver.receive_at(2000, "%\r\nG0 X1\r\nM30\r\n%");
  SerialLine line(settings, driver, host);
  line.WaitFirstByte();
  // This device opens normally but refuses data with "no space left", so the failure shows only in
  // the result of a write, a flush or a close.
  EXPECT_FALSE(line.ReceiveToFile("/dev/full", 0));
  EXPECT_EQ(line.ErrorCode(), transmit::error_file);
}

TEST_F(LineReceiveTest, EmptyLineEndNeverMatchesANulByte) {
  settings.line_end = "";
  settings.has_program_start = false;
  settings.program_start = "";
  // The explicit length keeps the NUL in the text; a plain literal would end after "G0".
  // PrgElem::At gives 0 past the end, so an empty line end compared without its length would match
  // this byte.
  driver.receive_at(2000, std::string("G0\0X1%", 6));
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(ReadFile(file), std::string("G0\0X1\r\n", 7));
}

TEST_F(LineReceiveTest, SequenceWaitDropsOtherBytesWithoutRestarting) {
  driver.receive_at(2000, "XAYAB");
  SerialLine line(settings, driver, host);
  // X is dropped, A matches the first A, Y is dropped without losing that match, then A and B
  // complete it. A wait that restarted at Y would still lack a byte at the end.
  EXPECT_TRUE(line.WaitSequence(transmit::CompileElement("AAB", -1), 0, false));
  EXPECT_EQ(driver.unread(), 0u);
  EXPECT_TRUE(line.WaitSequence(transmit::PrgElem(), 0, false));
  // Nothing is left to read, yet the wait succeeds: it starts at position 2, the end of the
  // two-byte element.
  EXPECT_TRUE(line.WaitSequence(transmit::CompileElement("AB", -1), 2, false));
}

TEST_F(LineReceiveTest, FirstByteWaitDropsWhatCannotStartAProgram) {
  settings.ignore_rx = "%";  // ignored bytes are dropped even when they start a program
  settings.program_start = "($13$10";
  driver.receive_at(5000, "%ab(");
  SerialLine line(settings, driver, host);
  // "%" is ignored, and "a" and "b" are no start. The wait stops at "(" without taking it, so a
  // reception can still match the start mark from its first byte.
  line.WaitFirstByte();
  EXPECT_EQ(driver.peek_byte(0), '(');  // left in the driver
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0].code, 1063);
  EXPECT_FALSE(host.reports[0].text.has_value());
  EXPECT_GE(host.reports[0].at_ms, 5000u);
  EXPECT_LE(host.reports[0].at_ms, 6001u);  // polled every second
}

TEST_F(LineReceiveTest, AsciiTraceShowsCharactersAndCodes) {
  settings.show_ascii = true;
  settings.has_program_start = false;
  driver.receive_at(2000, "G0\r\n");
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  EXPECT_EQ(ReadFile(file), "   G   0  CR  LF\r\n  71  48  13  10\r\n");
  EXPECT_EQ(line.ErrorCode(), 0);  // the trace ends by silence, never by an error
}

TEST_F(LineReceiveTest, AsciiTraceBreaksItsLinesAfterSixteenBytes) {
  settings.show_ascii = true;
  settings.has_program_start = false;
  std::string bytes;
  for (int i = 0; i < 18; ++i) bytes += static_cast<char>('a' + i);
  driver.receive_at(2000, bytes);
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(Receive(line));
  std::string chars, codes;
  for (int i = 0; i < 16; ++i) {
    chars += std::string("   ") + static_cast<char>('a' + i);
    // Codes are padded to three characters and a blank, so they stand under their characters: 97
    // gives two blanks and "97", 100 one blank and "100".
    codes += " " + std::to_string(97 + i).insert(0, 3 - std::to_string(97 + i).size(), ' ');
  }
  EXPECT_EQ(ReadFile(file), chars + "\r\n" + codes + "\r\n\r\n   q   r\r\n 113 114\r\n");
}

TEST(AsciiTraceCell, NamesEveryKindOfByte) {
  // Every cell is four characters wide. Codes below 32 appear by name, while 127 is written as the
  // raw byte although it is a control code too; from 128 on the cell shows question marks.
  const std::pair<int, const char*> cells[] = {{0, " NUL"}, {9, "  HT"}, {31, "  US"}, {32, "    "},
                                               {126, "   ~"}, {127, "   \x7f"}, {128, " ???"}, {255, " ???"}};
  for (auto [byte, cell] : cells) EXPECT_EQ(transmit::AsciiTraceCell(static_cast<std::uint8_t>(byte)), cell) << byte;
}

// ReceiveRequest writes under a relative name, so the test moves into the scratch folder. The
// current directory belongs to the whole process, so TearDown must put it back for the tests that
// follow.
struct RequestReceiveTest : LineReceiveTest {
  std::filesystem::path old_dir = std::filesystem::current_path();
  void SetUp() override {
    LineReceiveTest::SetUp();
    std::filesystem::current_path(dir.path);
  }
  void TearDown() override { std::filesystem::current_path(old_dir); }
};

TEST_F(RequestReceiveTest, RequestGoesToTheCommandFileThenTheLineFallsSilentForTwoSeconds) {
  settings.port = 2;
  driver.receive_at(2000, "%\r\nTX\r\n(P1)\r\n%");
  // Gaps of 1900 and 1999 ms stay just under the two seconds, so each byte restarts the silence.
  // The last one comes at 5899 ms and the wait ends from 7899 ms on.
  driver.receive_after(1900, "a");
  driver.receive_after(1999, "b");
  SerialLine line(settings, driver, host);
  line.ReceiveRequest();
  EXPECT_EQ(line.ErrorCode(), 0);
  EXPECT_EQ(line.RequestFileName(), "COMANDO.003");
  EXPECT_EQ(ReadFile(dir / "COMANDO.003"), "TX\r\n(P1)\r\n\r\n");
  EXPECT_EQ(driver.unread(), 0u);
  const std::uint64_t last_byte = 2000 + 1900 + 1999;
  EXPECT_GE(clock.now_ms(), last_byte + 2000);
  EXPECT_LT(clock.now_ms(), last_byte + 2010);
  EXPECT_EQ(driver.calls_of(Op::set_params).size(), 2u);  // reception without flow control
}

TEST_F(RequestReceiveTest, AnUnwritableRequestFileIsAFileErrorAndTheLineStillFallsSilent) {
  // ReceiveRequest picks the file name itself, so the full device is placed behind that name with
  // a link.
  std::filesystem::create_symlink("/dev/full", dir / "COMANDO.001");
  driver.receive_at(2000, "%\r\nG0 X1\r\n%");
  driver.receive_after(1500, "rest");
  SerialLine line(settings, driver, host);
  line.ReceiveRequest();
  // The error keeps the server from storing the text as an upload.
  EXPECT_EQ(line.ErrorCode(), transmit::error_file);
  EXPECT_EQ(driver.unread(), 0u);
}

TEST_F(RequestReceiveTest, TimedOutRequestKeepsItsErrorAndSkipsTheSilence) {
  driver.receive_at(2000, "%\r\nTX\r\n(P1");
  // The time-out falls about five seconds after 2000 ms, while these four bytes are due at 9000
  // ms. They stay unread because no silence is awaited after an error.
  driver.receive_after(7000, "late");
  SerialLine line(settings, driver, host);
  line.SetErrorCode(4);  // an old error does not stop the next reception
  line.ReceiveRequest();
  EXPECT_EQ(line.ErrorCode(), transmit::error_timeout);
  EXPECT_EQ(ReadFile(dir / "COMANDO.001"), "TX\r\n");
  EXPECT_EQ(driver.unread(), 4u);
}

}  // namespace
