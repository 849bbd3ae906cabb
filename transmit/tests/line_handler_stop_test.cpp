// The stop request against every kind of wait of the line handler: whatever the control does, the
// handler looks at the stop at least every stop_check_ms of virtual time.
#include <gtest/gtest.h>

#include <functional>

#include "platform/serial/fake_serial_driver.hpp"
#include "transmit/line_handler.hpp"
#include "transmit/tests/line_handler_test_host.hpp"

namespace {

using platform::FakeSerialDriver;
using transmit::SerialLine;
using transmit::StopRequest;
using transmit::TrxConfig;

struct LineStopTest : ::testing::Test {
  platform::FakeClock clock{1000};
  ScratchFolder dir;
  std::string program = dir / "M1.TMP";
  void SetUp() override { transmit::testing::WriteFile(program, std::string(9000, 'G')); }
};

TEST_F(LineStopTest, EveryWaitHonoursTheStopWithin100Ms) {
  struct Case {
    const char* what;
    std::function<void(TrxConfig&, FakeSerialDriver&)> arrange;
    bool send;               // the wait is one of a send, else of the receive step
    std::uint64_t stop_after;  // ms from the start, off the beat of any poll
  };
  const Case cases[] = {
      {"waiting for the control's first byte", [](TrxConfig&, FakeSerialDriver&) {}, false, 60437},
      {"a control that drips one byte every 2 s inside the time-out",
       [](TrxConfig&, FakeSerialDriver& d) {
         d.receive_at(2000, "%\r\n(NOME P1)\r\nG");
         d.receive_at(4000, std::string(1000, '1'), 2000);
       },
       false, 60437},
      {"a control that drips noise before its start mark",
       [](TrxConfig&, FakeSerialDriver& d) { d.receive_at(2000, std::string(1000, 'x'), 900); }, false, 60437},
      {"the remote wait before the first byte goes out", [](TrxConfig& s, FakeSerialDriver&) { s.remote_wait_s = 3600; },
       true, 60437},
      {"a control that keeps CTS off", [](TrxConfig& s, FakeSerialDriver& d) { s.rtscts = 1, d.set_cts(false); }, true,
       60437},
      {"a control that takes the program slowly", [](TrxConfig& s, FakeSerialDriver&) { s.baud = 110; }, true, 60437},
      {"a control that keeps CTS on after the program",
       [](TrxConfig& s, FakeSerialDriver& d) { s.rtscts = 1, s.baud = 115200; (void)d; }, true, 60437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSerialDriver driver(clock);
    transmit::testing::TestLineHost host(clock);
    TrxConfig settings;
    c.arrange(settings, driver);
    const std::uint64_t stop_at = clock.now_ms() + c.stop_after;
    host.StopAt(stop_at);
    SerialLine line(settings, driver, host);
    if (c.send) {
      EXPECT_THROW(line.SendFile(program, "P1"), StopRequest);
    } else {
      EXPECT_THROW(line.ReceiveRequest(), StopRequest);
    }
    EXPECT_GE(clock.now_ms(), stop_at);
    EXPECT_LE(clock.now_ms(), stop_at + 100);
  }
}

}  // namespace
