/*
 * Runs SendFile in virtual time against a fake driver whose transmit queue drains at the line
 * speed. A send opens the file, waits for the handshake or a delay, writes blocks as the queue
 * empties, and reports the program as sent once the queue is empty and a watching control has let
 * go of its line. Failures come out as thrown int codes and a stop as StopRequest, so the tests
 * compare codes, blocks and the exact virtual times of writes and reports.
 */
#include <gtest/gtest.h>

#include "platform/serial/fake_serial_driver.hpp"
#include "transmit/line_handler.hpp"
#include "transmit/tests/line_handler_test_host.hpp"

namespace {

using platform::FakeSerialDriver;
using Op = FakeSerialDriver::Op;
using transmit::TrxConfig;
using transmit::SerialLine;
using transmit::StopRequest;

// The error code that `f` throws, or -1.
template <typename F>
int ErrorOf(F&& f) {
  // Only int codes are caught; a StopRequest or a RunawayWait passes through and fails the test.
  try {
    f();
  } catch (int code) {
    return code;
  }
  return -1;
}

struct LineSendTest : ::testing::Test {
  platform::FakeClock clock;
  FakeSerialDriver driver{clock};
  transmit::testing::TestLineHost host{clock};
  ScratchFolder dir;
  TrxConfig settings;
  std::string program = dir / "M1.TMP";
  std::string bytes;

  void SetUp() override {
    clock.advance(1000);
    // The pattern repeats every 251 bytes, which divides none of the block sizes, so a lost,
    // repeated or swapped block changes the comparison.
    for (int i = 0; i < 9000; ++i) bytes += static_cast<char>(i % 251);
    transmit::testing::WriteFile(program, bytes);
  }
  std::uint64_t FirstWriteAt() const { return driver.calls_of(Op::write_block).at(0).at_ms; }
};

TEST_F(LineSendTest, FileGoesOutInBlocksPacedByTheTransmitQueue) {
  SerialLine line(settings, driver, host);
  line.SendFile(program, "C:\\NC\\P1.NC");
  EXPECT_EQ(driver.sent(), bytes);
  // The first block fills the queue to 4000. After 3000 characters, 25 s at 120 a second, it is
  // down to 1000 and 3000 more fit; 25 s later the last 2000 follow. That leaves 3000 queued,
  // another 25 s, hence the report at 75 s.
  EXPECT_EQ(driver.block_sizes(), (std::vector<std::size_t>{4000, 3000, 2000}));
  // 1200 baud with 7E1 is 120 characters a second: each block waits for the queue to fall to 1000.
  const auto writes = driver.calls_of(Op::write_block);
  const std::uint64_t t0 = writes[0].at_ms;
  EXPECT_EQ(t0, 1000u + 500u);
  EXPECT_EQ(writes[1].at_ms - t0, 25000u);
  EXPECT_EQ(writes[2].at_ms - t0, 50000u);
  ASSERT_EQ(host.ReportCodes(), (std::vector<int>{1057, 1054, 1055}));
  EXPECT_EQ(host.reports[1].text, "C:\\NC\\P1.NC");
  EXPECT_EQ(host.reports[2].text, "C:\\NC\\P1.NC");
  EXPECT_EQ(host.reports[2].at_ms - t0, 75000u);  // sent means the queue is empty
  EXPECT_EQ(driver.call_names(),
            "open set_params after_open before_transfer set_params write_block write_block write_block "
            "after_transfer set_params");
  // The send lasts about 75000 ms, so this count means roughly one check per millisecond.
  EXPECT_GT(host.stop_checks, 70000);  // every pacing wait looks at the stop request
}

TEST_F(LineSendTest, StopRequestEndsThePacingWait) {
  // The first block leaves at 1500 ms and the second would follow at 26500 ms, so the stop at
  // 10000 ms falls between them.
  host.StopAt(10000);
  SerialLine line(settings, driver, host);
  EXPECT_THROW(line.SendFile(program, "P1"), StopRequest);
  EXPECT_EQ(driver.block_sizes().size(), 1u);
}

// Mode 2 watches its own line during the send: a CTS drop is an error with rtscts 2, a DSR drop is
// not. Modes 1 and 3 let the program go on when CTS drops, and -1 stands for no error.
TEST_F(LineSendTest, WatchedLineDroppingDuringTheSendIsError69) {
  const struct {
    int rtscts, dtrdsr;
    bool drop_cts;
    int error;
  } cases[] = {{2, 0, true, 69}, {0, 2, false, 69}, {3, 0, true, -1}, {2, 0, false, -1}, {1, 0, true, -1}};
  for (const auto& c : cases) {
    FakeSerialDriver d(clock);
    transmit::testing::TestLineHost h(clock);
    const std::uint64_t drop_at = clock.now_ms() + 10000;
    c.drop_cts ? d.set_cts_at(drop_at, false) : d.set_dsr_at(drop_at, false);
    // A send with a handshake also waits at its end for the control to drop the line. Without
    // these later drops the cases that expect success would never return.
    d.set_cts_at(drop_at + 200000, false);  // the control lets go of both lines at the end
    d.set_dsr_at(drop_at + 200000, false);
    settings.rtscts = c.rtscts;
    settings.dtrdsr = c.dtrdsr;
    SerialLine line(settings, d, h);
    EXPECT_EQ(ErrorOf([&] { line.SendFile(program, "P1"); }), c.error) << c.rtscts << " " << c.dtrdsr;
    if (c.error == 69) {
      EXPECT_EQ(clock.now_ms(), drop_at);
      EXPECT_EQ(h.ReportCodes(), (std::vector<int>{1057, 1054}));
    } else {
      EXPECT_EQ(d.sent(), bytes);
    }
    clock.advance(300000);
  }
}

TEST_F(LineSendTest, DriverHandshakeSendsWithHardwareFlowControl) {
  settings.rtscts = 3;
  SerialLine line(settings, driver, host);
  // CTS falls at 101000 ms, well after the last byte has gone, so the final report shows whether
  // that wait took place.
  driver.set_cts_at(clock.now_ms() + 100000, false);
  line.SendFile(program, "P1");
  const auto params = driver.calls_of(Op::set_params);
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[1].args.back(), 0);
  EXPECT_EQ(params[2].args.back(), 4);  // back to reception
  // The worker waited for the control to drop CTS after the program.
  EXPECT_GE(host.reports.back().at_ms, 1000u + 100000u);
}

// The remote delay replaces the usual 500 ms and is not added to it: 3 s gives 3000, not 3500.
// With a handshake the delay is ignored, and the 500 ms run from the moment the signal arrives, as
// in 7000 + 500.
TEST_F(LineSendTest, PreparationWaitsForTheHandshakeOrTheRemoteDelay) {
  const struct {
    const char* name;
    int rtscts, dtrdsr;
    bool xon;
    std::int32_t remote_wait_s;
    std::uint64_t first_write;  // after the start of the send at 1000 ms
  } cases[] = {
      {"plain", 0, 0, false, 0, 500},
      {"remote delay", 0, 0, false, 3, 3000},
      {"CTS on at 7 s, delay ignored", 1, 0, false, 3, 7000 + 500},
      {"DSR on at 8 s", 0, 1, false, 0, 8000 + 500},
      {"XON at 30 s", 0, 0, true, 3, 30000 + 500},
  };
  for (const auto& c : cases) {
    // A fresh clock for each case keeps the absolute times valid; on a shared one, later cases
    // would find the signals already switched.
    platform::FakeClock vc;
    vc.advance(1000);
    FakeSerialDriver d(vc);
    transmit::testing::TestLineHost h(vc);
    settings.rtscts = c.rtscts;
    settings.dtrdsr = c.dtrdsr;
    settings.xonxoff = c.xon;
    settings.wait_xon = c.xon;
    settings.remote_wait_s = c.remote_wait_s;
    d.set_cts(false);
    d.set_cts_at(1000 + 7000, true);
    d.set_cts_at(1000 + 200000, false);
    d.set_dsr(false);
    d.set_dsr_at(1000 + 8000, true);
    d.set_dsr_at(1000 + 200000, false);
    // Bytes before the XON are dropped; its wait outlasts the time-out without an error.
    d.receive_at(1000 + 1000, "ab");
    d.receive_at(1000 + 30000, "\x11");
    SerialLine line(settings, d, h);
    EXPECT_EQ(ErrorOf([&] { line.SendFile(program, "P1"); }), -1) << c.name;
    EXPECT_EQ(d.calls_of(Op::write_block).at(0).at_ms - 1000, c.first_write) << c.name;
    EXPECT_EQ(d.calls_of(Op::set_params).at(1).args.back(), c.xon ? 7 : 4) << c.name;
  }
}

TEST_F(LineSendTest, StopRequestEndsTheWaitsBeforeSending) {
  const struct {
    int rtscts;
    bool xon;
  } cases[] = {{1, false}, {0, true}};
  for (const auto& c : cases) {
    FakeSerialDriver d(clock);
    transmit::testing::TestLineHost h(clock);
    // CTS is never switched on again and no XON is scheduled, so the stop after an hour is the
    // only way out of either wait.
    d.set_cts(false);
    h.StopAt(clock.now_ms() + 3600 * 1000);
    settings.rtscts = c.rtscts;
    settings.xonxoff = settings.wait_xon = c.xon;
    SerialLine line(settings, d, h);
    EXPECT_THROW(line.SendFile(program, "P1"), StopRequest);
    EXPECT_TRUE(d.sent().empty());
  }
}

TEST_F(LineSendTest, FileAndDriverErrorsAreThrown) {
  SerialLine line(settings, driver, host);
  // A missing file is found before the transfer begins, so there are no reports and the driver is
  // not prepared.
  EXPECT_EQ(ErrorOf([&] { line.SendFile(dir / "missing.TMP", "P1"); }), transmit::error_file);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_TRUE(driver.calls_of(Op::before_transfer).empty());
  // A file that opens but cannot be read is not reported as sent.
  EXPECT_EQ(ErrorOf([&] { line.SendFile(dir.path, "P1"); }), transmit::error_file);
  EXPECT_EQ(host.ReportCodes(), (std::vector<int>{1057, 1054}));

  // The last argument lets one write through, so the first 4000 bytes go out and the second block
  // fails with 5.
  driver.fail_next(Op::write_block, 5, 1);
  EXPECT_EQ(ErrorOf([&] { line.SendFile(program, "P1"); }), 5);
  EXPECT_EQ(driver.block_sizes(), (std::vector<std::size_t>{4000}));

  // The same line is used after three failed sends: an earlier error does not block the next one.
  // The new code is both thrown and kept in ErrorCode.
  driver.fail_next(Op::set_params, 3);
  EXPECT_EQ(ErrorOf([&] { line.SendFile(program, "P1"); }), 3);
  EXPECT_EQ(line.ErrorCode(), 3);
}

TEST_F(LineSendTest, EmptyFileSendsNothingAndIsReportedSent) {
  transmit::testing::WriteFile(program, "");
  SerialLine line(settings, driver, host);
  line.SendFile(program, "P1");
  EXPECT_TRUE(driver.sent().empty());
  EXPECT_EQ(host.ReportCodes(), (std::vector<int>{1057, 1054, 1055}));
}

}  // namespace
