/*
 * Runs the termios driver on a real pseudo-terminal: the driver opens the slave end as port 2,
 * while the tests play the connected device through the pty object and compare what arrives on
 * either side. The kernel carries the bytes, so reads poll in real time up to a limit. In the
 * fixture's driver other port indexes lead to a path that does not exist, which serves the error
 * cases. The last tests cover the helpers that find device paths and modem line files; they change
 * environment variables of the whole test process.
 */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/tests/support/scratch_folder.hpp"
#include "platform/serial/pty_pair.hpp"
#include "platform/serial/serial_codes.hpp"
#include "platform/serial/termios_serial_driver.hpp"

namespace {

namespace codes = platform::serial_codes;
using platform::serial_result::ok;

// Waits (really) until the driver has a byte, for at most about a second; peeks or takes it.
int wait_for_byte(platform::SerialDriver& d, int port, bool take) {
  for (int i = 0; i < 1000; ++i) {
    // The test is b >= 0 because a zero byte is valid data; -1 means that nothing came. A peeked
    // byte stays for the caller's next take.
    if (const int b = take ? d.take_byte(port) : d.peek_byte(port); b >= 0) return b;
    ::usleep(1000);
  }
  return -1;
}
int take_when_there(platform::SerialDriver& d, int port) { return wait_for_byte(d, port, true); }

// The driver's callbacks read pty and lines through `this`, so both are declared before the driver
// and outlive it. A test can change `lines` after the open and see it in the next cts() or dsr().
struct TermiosDriverTest : ::testing::Test {
  platform::PtyPair pty;
  platform::ModemLines lines;
  platform::TermiosSerialDriver driver{[this](int port) { return port == 2 ? pty.slave_path() : std::string("/nonexistent/tty"); },
                                       [this](int) { return lines; }};
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(driver.open(2, 4096, 4096), ok);
  }
  // Values without a code are passed on as 255, which lets the error test reach the driver's own
  // checks.
  int set(int rate, char parity, int data, int stop, int protocol) {
    return driver.set_params(2, codes::baud_code(rate), codes::parity_code(parity), codes::data_bits_code(data),
                             codes::stop_bits_code(stop), protocol);
  }
};

TEST_F(TermiosDriverTest, BytesPassBothWaysEightBitClean) {
  ASSERT_EQ(set(115200, 'N', 8, 1, codes::protocol_none), ok);
  std::string all;
  // All 256 values include control bytes such as 0x03, 0x04, 0x0D and 0x13, which a terminal in
  // its usual mode would act on or translate.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  ASSERT_TRUE(pty.write(all));
  std::string got;
  for (int i = 0; i < 256; ++i) {
    const int peeked = wait_for_byte(driver, 2, false);
    ASSERT_GE(peeked, 0) << "byte " << i;
    EXPECT_EQ(driver.peek_byte(2), peeked);  // a peek leaves the byte
    EXPECT_EQ(driver.take_byte(2), peeked);
    got += static_cast<char>(peeked);
  }
  EXPECT_EQ(got, all);
  EXPECT_EQ(driver.take_byte(2), -1);

  ASSERT_EQ(driver.write_block(2, reinterpret_cast<const std::uint8_t*>(all.data()), all.size()), ok);
  EXPECT_EQ(pty.read(all.size(), 1000), all);
}

TEST_F(TermiosDriverTest, LargeBlockIsWrittenWhole) {
  std::string block(200000, '\0');
  // 7 is odd, so the pattern runs through all 256 values before it repeats, and a lost or doubled
  // byte shifts the rest visibly; i = 37 gives 259 & 0xff = 3.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 7) & 0xff);
  std::string got;
  // The block is larger than the line's buffers, and this driver has no stop probe: without a
  // reader running alongside, write_block would wait forever. The join must come before `got` is
  // compared.
  std::thread reader([&] { got = pty.read(block.size(), 2000); });
  EXPECT_EQ(driver.write_block(2, reinterpret_cast<const std::uint8_t*>(block.data()), block.size()), ok);
  reader.join();
  EXPECT_EQ(got, block);
  EXPECT_EQ(driver.tx_queued(2), 0);
}

TEST_F(TermiosDriverTest, AWriteToAControlThatTakesNoMoreAsksTheStopProbe) {
  int asked = 0;
  // The probe says yes on the third question alone, so a final count of 3 also shows that the
  // write ended at the first yes.
  platform::TermiosSerialDriver stoppable([this](int) { return pty.slave_path(); }, nullptr,
                                          [&asked] { return ++asked == 3; });
  ASSERT_EQ(stoppable.open(0, 4096, 4096), ok);
  // Nobody reads the control's end: the line's buffers fill and the write waits, until the
  // third question of the probe says stop.
  const std::string block(4 << 20, 'x');
  EXPECT_EQ(stoppable.write_block(0, reinterpret_cast<const std::uint8_t*>(block.data()), block.size()),
            platform::serial_result::stopped);
  EXPECT_EQ(asked, 3);
  // A device that takes everything at once is never asked.
  asked = 0;
  const std::uint8_t b = 'y';
  // Drains what the stopped write left in the line; otherwise the single byte might find no room
  // and the probe would be asked.
  pty.read(block.size(), 200);
  EXPECT_EQ(stoppable.write_block(0, &b, 1), ok);
  EXPECT_EQ(asked, 0);
}

TEST_F(TermiosDriverTest, OpenAndParameterErrors) {
  EXPECT_EQ(driver.open(2, 4096, 4096), platform::serial_result::already_open);
  EXPECT_EQ(driver.open(0, 4096, 4096), platform::serial_result::open_failed);
  EXPECT_EQ(driver.open(-1, 4096, 4096), platform::serial_result::open_failed);
  // These codes are valid (1200 baud, even parity, 7 data bits, 1 stop bit), so the closed port is
  // what gets refused. The four calls after it each carry one bad value.
  EXPECT_EQ(driver.set_params(0, 4, 2, 2, 0, 4), platform::serial_result::not_open);
  EXPECT_EQ(set(14400, 'E', 7, 1, codes::protocol_none), platform::serial_result::bad_parameter);
  EXPECT_EQ(set(1200, 'X', 7, 1, codes::protocol_none), platform::serial_result::bad_parameter);
  EXPECT_EQ(set(1200, 'E', 9, 1, codes::protocol_none), platform::serial_result::bad_parameter);
  EXPECT_EQ(set(1200, 'E', 7, 3, codes::protocol_none), platform::serial_result::bad_parameter);
  const std::uint8_t b = 'x';
  EXPECT_EQ(driver.write_block(0, &b, 1), platform::serial_result::not_open);
  EXPECT_EQ(driver.take_byte(0), -1);

  // A path that is no terminal is refused.
  ScratchFolder folder;
  const std::string file = folder.file("not_a_tty", "x");
  platform::TermiosSerialDriver plain([&](int) { return file; }, nullptr);
  // The file exists, so the refusal is about its kind and differs from open_failed for a missing
  // path.
  EXPECT_EQ(plain.open(0, 4096, 4096), platform::serial_result::not_a_terminal);
}

TEST_F(TermiosDriverTest, SpeedIsSetAndGivenCodesAreKept) {
  // A pseudo-terminal keeps the speed; it may not keep 7 data bits and parity.
  ASSERT_EQ(set(1200, 'E', 7, 1, codes::protocol_none), ok);
  ASSERT_EQ(set(1200, 'E', 7, 1, codes::protocol_none), ok);  // the same again is no error
  ASSERT_EQ(set(115200, 'O', 8, 2, codes::protocol_rtscts), ok);
  // Terminal settings belong to the device and not to a descriptor, so a second descriptor reads
  // back what the driver set. O_NOCTTY keeps the tty from becoming the test's controlling
  // terminal.
  const int fd = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(::tcgetattr(fd, &tio), 0);
  ::close(fd);
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B115200));
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
  // Each of the three calls adds an entry, the repeated one too, and holds the codes as passed: 7
  // data bits stay code 2 whatever the tty kept.
  ASSERT_EQ(driver.given_params().size(), 3u);
  const auto& first = driver.given_params()[0];
  EXPECT_EQ(first.baud_code, 4);
  EXPECT_EQ(first.parity_code, 2);
  EXPECT_EQ(first.data_bits_code, 2);
  EXPECT_EQ(first.stop_bits_code, 0);
  EXPECT_EQ(first.protocol_code, 4);
  EXPECT_EQ(driver.given_params()[2].protocol_code, 0);
}

TEST_F(TermiosDriverTest, XonReachesTheReaderUnderSoftwareFlowControl) {
  driver.set_flow_chars(2, 19, 17);
  ASSERT_EQ(set(9600, 'N', 8, 1, codes::protocol_xonxoff), ok);
  EXPECT_FALSE(driver.has_modem_lines(2));
  // These are XOFF (19) and XON (17); with the tty's own IXON handling on, the kernel would
  // consume both.
  ASSERT_TRUE(pty.write("\x13\x11"));
  EXPECT_EQ(take_when_there(driver, 2), 0x13);
  EXPECT_EQ(take_when_there(driver, 2), 0x11);
  // Output is not held back by the XOFF either.
  const std::uint8_t b = 'A';
  ASSERT_EQ(driver.write_block(2, &b, 1), ok);
  EXPECT_EQ(pty.read(1, 1000), "A");
}

TEST_F(TermiosDriverTest, ModemLinesComeFromTheSourceOnAPseudoTerminal) {
  EXPECT_TRUE(driver.cts(2));
  EXPECT_TRUE(driver.dsr(2));
  lines.cts = false;
  EXPECT_FALSE(driver.cts(2));
  EXPECT_TRUE(driver.dsr(2));
  lines.dsr = false;
  EXPECT_FALSE(driver.dsr(2));
  EXPECT_FALSE(driver.cts(5));  // no such port
}

TEST_F(TermiosDriverTest, TransferBracketsKeepReceivedBytes) {
  ASSERT_TRUE(pty.write("RS"));
  // The peek leaves "R" held in the driver while "S" waits in the tty, so the hooks below would
  // lose a byte if they flushed either place.
  ASSERT_EQ(wait_for_byte(driver, 2, false), 'R');
  ::usleep(20000);  // let "S" arrive as well
  driver.before_transfer(2);
  driver.after_transfer(2);
  driver.on_stop(2);
  driver.after_open(2);
  EXPECT_EQ(driver.take_byte(2), 'R');
  EXPECT_EQ(take_when_there(driver, 2), 'S');
}

TEST_F(TermiosDriverTest, CloseEndsThePort) {
  driver.close(2);
  EXPECT_EQ(driver.take_byte(2), -1);
  // ok instead of already_open shows that close forgot the port.
  EXPECT_EQ(driver.open(2, 4096, 4096), ok);  // and it opens again
}

TEST(SerialDeviceSetting, PortIndexMapsToADevicePath) {
  ::unsetenv("VELDO_PORT_3");
  EXPECT_EQ(platform::serial_device_from_environment(3), "/dev/ttyS3");
  ::setenv("VELDO_PORT_3", "/dev/pts/77", 1);
  EXPECT_EQ(platform::serial_device_from_environment(3), "/dev/pts/77");
  // VELDO_PORT_4 is not cleared here and may be set where the test runs, so just the prefix is
  // compared.
  EXPECT_EQ(platform::serial_device_from_environment(4).rfind("/dev/", 0), 0u);
  ::unsetenv("VELDO_PORT_3");
  EXPECT_EQ(platform::serial_device_from_environment(-1), "");
}

TEST(ModemLinesFile, ReadsBothLinesAndDefaultsToOn) {
  ScratchFolder folder;
  const std::string file = folder / "lines";
  const struct {
    const char* text;
    bool cts, dsr;
  } cases[] = {{"CTS=1 DSR=1", true, true}, {"CTS=0 DSR=1\n", false, true}, {"DSR=0", true, false}, {"", true, true}};
  for (const auto& c : cases) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Opening it also empties the previous case's text.
    std::ofstream(file) << c.text;
    const auto lines = platform::modem_lines_from_file(file);
    EXPECT_EQ(lines.cts, c.cts) << c.text;
    EXPECT_EQ(lines.dsr, c.dsr) << c.text;
  }
  std::filesystem::remove(file);
  const auto missing = platform::modem_lines_from_file(file);
  EXPECT_TRUE(missing.cts && missing.dsr);
}

}  // namespace

namespace {

TEST(ModemLinesFile, IpcFolderHoldsTheLinesOfEachPort) {
  ScratchFolder folder;  // mode 0700
  const std::string dir = folder.path;
  std::ofstream(dir + "/lines.1") << "CTS=0 DSR=1\n";
  const char* old = std::getenv("VELDO_IPC_DIR");
  // The value is copied before setenv, which may invalidate the pointer from getenv; afterwards
  // `old` serves just as a null check.
  const std::string saved = old ? old : "";
  ::setenv("VELDO_IPC_DIR", dir.c_str(), 1);
  const auto port1 = platform::modem_lines_from_ipc(1);
  const auto port0 = platform::modem_lines_from_ipc(0);
  if (old) ::setenv("VELDO_IPC_DIR", saved.c_str(), 1);
  else ::unsetenv("VELDO_IPC_DIR");
  EXPECT_FALSE(port1.cts);
  EXPECT_TRUE(port1.dsr);
  EXPECT_TRUE(port0.cts && port0.dsr);  // no file: both on
}

}  // namespace
