/*
 * Checks how a serial line opens, sets up and closes its port, using a fake driver that records
 * its calls. Most tests fill in settings, construct a SerialLine and compare the recorded call
 * names and arguments; failures are armed in the driver beforehand. The last test takes its
 * settings from a file in the current folder instead.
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

// `clock` comes first because the driver and host are built from it, and members are initialised
// in declaration order.
struct LineOpenTest : ::testing::Test {
  platform::FakeClock clock;
  FakeSerialDriver driver{clock};
  transmit::testing::TestLineHost host{clock};
  TrxConfig settings;
};

TEST_F(LineOpenTest, DefaultsOpenWithBufferSizesAndParameterCodes) {
  SerialLine line(settings, driver, host);
  EXPECT_TRUE(line.PortOpen());
  EXPECT_EQ(line.ErrorCode(), 0);
  EXPECT_EQ(line.Port(), 0);
  EXPECT_EQ(driver.call_names(), "open set_params after_open");
  EXPECT_EQ(driver.calls_of(Op::open)[0].args, (std::vector<long long>{0, 4096, 4096}));
  // 1200 baud, parity E, 7 data bits, 1 stop bit, no flow control.
  EXPECT_EQ(driver.calls_of(Op::set_params)[0].args, (std::vector<long long>{0, 4, 2, 2, 0, 4}));
}

TEST_F(LineOpenTest, LineParametersBecomeDriverCodes) {
  // Values without a driver code must arrive as 255: 14400 baud in the second row, and parity X, 9
  // data bits and 3 stop bits in the third.
  const struct {
    std::int32_t baud;
    char parity;
    std::int32_t data, stop;
    std::vector<long long> codes;
  } cases[] = {
      {300, 'N', 8, 2, {2, 0, 3, 1}},
      {14400, 'O', 5, 1, {255, 1, 0, 0}},
      {115200, 'X', 9, 3, {11, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    // A new driver for each case, so at(0) is that case's own call.
    FakeSerialDriver d(clock);
    settings.baud = c.baud;
    settings.parity = c.parity;
    settings.data_bits = c.data;
    settings.stop_bits = c.stop;
    SerialLine line(settings, d, host);
    auto args = d.calls_of(Op::set_params).at(0).args;
    // The first argument is the port and the last the protocol; both are left out of the
    // comparison.
    EXPECT_EQ(std::vector<long long>(args.begin() + 1, args.end() - 1), c.codes) << c.baud;
  }
}

TEST_F(LineOpenTest, SoftwareFlowControlSetsItsCharacters) {
  settings.xonxoff = true;
  settings.xon = 0x11;
  settings.xoff = 0x13;
  settings.port = 2;
  SerialLine line(settings, driver, host);
  EXPECT_EQ(driver.call_names(), "open set_params set_flow_chars after_open");
  // The driver takes the stop character before the start character.
  EXPECT_EQ(driver.calls_of(Op::set_flow_chars)[0].args, (std::vector<long long>{2, 0x13, 0x11}));
  // Reception still runs without flow control; the protocol goes on for sending only.
  EXPECT_EQ(driver.calls_of(Op::set_params)[0].args.back(), 4);
}

TEST_F(LineOpenTest, OpenFailureKeepsTheDriverCodeAndThePortClosed) {
  // Armed before construction, because the constructor itself opens the port.
  driver.fail_next(Op::open, 9);
  {
    SerialLine line(settings, driver, host);
    EXPECT_FALSE(line.PortOpen());
    EXPECT_EQ(line.ErrorCode(), 9);
    EXPECT_EQ(line.Port(), -1);
  }
  // Checked after the line is gone, so a close from its destructor would show here.
  EXPECT_EQ(driver.call_names(), "open");  // nothing else, not even a close
}

TEST_F(LineOpenTest, ParameterFailureClosesThePort) {
  driver.fail_next(Op::set_params, 3);
  SerialLine line(settings, driver, host);
  EXPECT_FALSE(line.PortOpen());
  EXPECT_EQ(line.ErrorCode(), 3);
  EXPECT_FALSE(driver.is_open());
  // The line still exists at this point, so the close comes from the failed opening and not from
  // destruction.
  EXPECT_EQ(driver.call_names(), "open set_params close");
}

TEST_F(LineOpenTest, PortSettingWithoutAnIndexIsAnOpenErrorWithoutDriverCall) {
  settings.port = -1;  // e.g. "COM0"
  SerialLine line(settings, driver, host);
  EXPECT_FALSE(line.PortOpen());
  EXPECT_EQ(line.ErrorCode(), -1);
  // The error code alone would not show that the driver was left untouched.
  EXPECT_TRUE(driver.calls().empty());
}

TEST_F(LineOpenTest, DestructionClosesThePort) {
  { SerialLine line(settings, driver, host); }
  EXPECT_EQ(driver.call_names(), "open set_params after_open close");
  EXPECT_FALSE(driver.is_open());
}

TEST_F(LineOpenTest, TransferProtocolFollowsTheHandshakeSettings) {
  const struct {
    bool xonxoff;
    // In these rows xonxoff gives 7 even when both other handshakes are 3, and two handshakes set
    // to 2 give the same 4 as none.
    int rtscts, dtrdsr;
    long long protocol;
  } cases[] = {{false, 0, 0, 4}, {true, 3, 3, 7}, {false, 3, 3, 0}, {false, 2, 3, 10},
               {false, 2, 2, 4}, {false, 1, 0, 4}, {true, 0, 0, 7}};
  for (const auto& c : cases) {
    FakeSerialDriver d(clock);
    settings.xonxoff = c.xonxoff;
    settings.rtscts = c.rtscts;
    settings.dtrdsr = c.dtrdsr;
    SerialLine line(settings, d, host);
    EXPECT_TRUE(line.SetTransferProtocol());
    // Construction has already set the parameters once; back() picks the call made by
    // SetTransferProtocol.
    EXPECT_EQ(d.calls_of(Op::set_params).back().args.back(), c.protocol)
        << c.xonxoff << " " << c.rtscts << " " << c.dtrdsr;
  }
  FakeSerialDriver d(clock);
  SerialLine line(settings, d, host);
  // Armed after construction, so the opening succeeds and the failure hits the protocol change.
  d.fail_next(Op::set_params, 3);
  EXPECT_FALSE(line.SetTransferProtocol());
  EXPECT_EQ(line.ErrorCode(), 3);
}

}  // namespace

namespace {

TEST(LineFromSettingsFile, MachineNameGivesPortParametersAndElements) {
  ScratchFolder dir;
  const auto old_dir = std::filesystem::current_path();
  // The settings are found by the relative name "M1.TRX", so the test must run inside the scratch
  // folder.
  std::filesystem::current_path(dir.path);
  transmit::testing::WriteFile("M1.TRX",
                              "[TRASMISSIONE SERIALE]\r\nporta=COM3\r\nbaud=9600\r\nparita=N\r\nbit dati=8\r\n"
                              "[FORMATO PROGRAMMA]\r\nfine riga=$13\r\nignoraRx=$10$0\r\n");
  platform::FakeClock clock;
  FakeSerialDriver driver(clock);
  transmit::testing::TestLineHost host(clock);
  {
    SerialLine line("M1", driver, host);
    EXPECT_TRUE(line.PortOpen());
    // "COM3" is port index 2, and the request file adds one again: "COMANDO.003".
    EXPECT_EQ(line.Port(), 2);
    EXPECT_EQ(line.Elements().line_end.Bytes(), "\r");
    // The length is given because the expected bytes end in a NUL, which a plain literal
    // comparison would drop.
    EXPECT_EQ(line.Elements().ignore_rx.Bytes(), std::string("\n\0", 2));
    EXPECT_EQ(line.Elements().program_start.Bytes(), "%\r\n");  // the default
    EXPECT_EQ(line.RequestFileName(), "COMANDO.003");
  }
  // The old folder is restored before `dir` goes out of scope, so the process does not stay in the
  // scratch folder.
  std::filesystem::current_path(old_dir);
  EXPECT_EQ(driver.calls_of(Op::set_params).at(0).args, (std::vector<long long>{2, 7, 0, 3, 0, 4}));
}

}  // namespace
