// The line handler over a real terminal: the termios driver on the slave of a pseudo-terminal,
// the test playing the machine control on the master, in real time.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/serial/pty_pair.hpp"
#include "platform/serial/termios_serial_driver.hpp"
#include "platform/win32/ipc_clock.hpp"
#include "transmit/line_handler.hpp"
#include "transmit/tests/line_handler_test_host.hpp"

namespace {

using transmit::TrxConfig;
using transmit::SerialLine;
using transmit::testing::ReadFile;
using transmit::StopRequest;

// The stop flag is atomic because the stop test sets it from a second thread while the line is
// still polling CheckStop, which turns it into the StopRequest that unwinds the wait.
class RealTimeHost : public transmit::LineHost {
 public:
  std::uint64_t NowMs() override { return clock_.now_ms(); }
  void Sleep(std::uint32_t ms) override { clock_.sleep_ms(ms); }
  void CheckStop() override {
    if (stop.load()) throw StopRequest{};
  }
  void Report(int code, int, const char*) override { codes.push_back(code); }

  std::atomic<bool> stop{false};
  std::vector<int> codes;

 private:
  platform::SteadyClock clock_;
};

// The driver's port lookup captures this and reads pty, so pty must be declared before driver:
// members are built in that order and destroyed in reverse. Port 0 maps to the slave path, other
// ports to an empty one.
struct LinePtyTest : ::testing::Test {
  platform::PtyPair pty;
  platform::TermiosSerialDriver driver{[this](int port) { return port == 0 ? pty.slave_path() : std::string(); },
                                       [](int) { return platform::ModemLines{}; }};
  RealTimeHost host;
  ScratchFolder dir;
  TrxConfig settings;
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    settings.baud = 115200;
  }
};

TEST_F(LinePtyTest, RequestInProgramOutByteExact) {
  SerialLine line(settings, driver, host);
  ASSERT_TRUE(line.PortOpen()) << line.ErrorCode();
  std::string program;
  // 20000 bytes run through all 256 values 78 times, CR, LF, XON, XOFF and 0x1A included, so a
  // terminal that translates or swallows one of them breaks the comparison.
  for (int i = 0; i < 20000; ++i) program += static_cast<char>(i % 256);
  transmit::testing::WriteFile(dir / "P.TMP", program);

  std::string received;
  // The control needs its own thread because the line blocks on the test's thread. It fills
  // received, which may be read only after the join.
  std::thread control([&] {
    pty.write("%\r\nTX\r\n(P1)\r\n%");
    received = pty.read(program.size(), 5000);
  });
  int error = 0;
  // An error code is caught here so that the join is still reached; destroying a joinable
  // std::thread would terminate the whole test program.
  try {
    line.WaitFirstByte();
    EXPECT_TRUE(line.ReceiveToFile(dir / "COMANDO.001", 0));
    line.SendFile(dir / "P.TMP", "P1");
  } catch (int code) {
    error = code;
  }
  control.join();
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ReadFile(dir / "COMANDO.001"), "TX\r\n(P1)\r\n\r\n");
  EXPECT_EQ(received.size(), program.size());
  EXPECT_TRUE(received == program);
  EXPECT_EQ(host.codes, (std::vector<int>{1063, 1057, 1054, 1055}));
  // The pseudo-terminal took the speed; the codes asked for 7 data bits with even parity.
  EXPECT_EQ(driver.given_params().front().data_bits_code, 2);
}

TEST_F(LinePtyTest, StopRequestEndsTheWaitForTheControl) {
  SerialLine line(settings, driver, host);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    host.stop = true;
  });
  EXPECT_THROW(line.ReceiveRequest(), StopRequest);
  stopper.join();
}

}  // namespace
