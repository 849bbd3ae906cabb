#pragma once
// The serial driver over POSIX terminals: each port index names a tty device through a setting.
//
// A pseudo-terminal takes the speed but keeps 8 data bits without parity and has no modem lines;
// the driver then takes CTS and DSR from an injectable source and leaves the tty's own XON/XOFF
// handling off, so the XON byte reaches the reader and the caller's own flow control runs.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/serial/serial_driver.hpp"

namespace platform {

struct ModemLines {
  bool cts = true;
  bool dsr = true;
};

class TermiosSerialDriver : public SerialDriver {
 public:
  using DeviceForPort = std::function<std::string(int port)>;
  using LinesForPort = std::function<ModemLines(int port)>;
  // Asked at least every 50 ms while write_block waits for a device that takes no more bytes;
  // true ends the wait with serial_result::stopped.
  using StopProbe = std::function<bool()>;

  // The parameter codes as they were given to set_params (a pseudo-terminal drops some of them).
  struct GivenParams {
    int port, baud_code, parity_code, data_bits_code, stop_bits_code, protocol_code;
  };

  // `device_for_port` maps a port index to a device path; `lines_for_port` gives the modem lines
  // of a device that has none (a pseudo-terminal). Without `stop_probe` a write waits for the
  // device as long as it takes.
  TermiosSerialDriver(DeviceForPort device_for_port, LinesForPort lines_for_port, StopProbe stop_probe = nullptr);
  ~TermiosSerialDriver() override;
  TermiosSerialDriver(const TermiosSerialDriver&) = delete;
  TermiosSerialDriver& operator=(const TermiosSerialDriver&) = delete;

  const std::vector<GivenParams>& given_params() const { return given_; }
  // True when the open port reports real modem lines (not a pseudo-terminal).
  bool has_modem_lines(int port) const;

  // The hooks around opening, transfers and stopping stay the interface's, which do nothing:
  // received bytes are never flushed.
  int open(int port, std::size_t rx_buffer, std::size_t tx_buffer) override;
  int set_params(int port, int baud_code, int parity_code, int data_bits_code, int stop_bits_code,
                 int protocol_code) override;
  void set_flow_chars(int port, std::uint8_t xoff, std::uint8_t xon) override;
  void close(int port) override;
  int take_byte(int port) override;
  int peek_byte(int port) override;
  int tx_queued(int port) override;
  bool cts(int port) override;
  bool dsr(int port) override;
  int write_block(int port, const std::uint8_t* data, std::size_t count) override;

 private:
  struct Port {
    int fd = -1;
    int pushed_back = -1;  // a byte peeked but not taken
    bool modem_lines = false;
    std::uint8_t xon = 17;
    std::uint8_t xoff = 19;
  };
  Port* find(int port);
  const Port* find(int port) const;
  bool modem_bit(int port, int bit, bool fallback);

  DeviceForPort device_for_port_;
  LinesForPort lines_for_port_;
  StopProbe stop_probe_;
  std::map<int, Port> ports_;
  std::vector<GivenParams> given_;
};

// The device of a port index: the environment's VELDO_PORT_<index>, else /dev/ttyS<index>.
std::string serial_device_from_environment(int port);
// Modem lines from a text file such as "CTS=1 DSR=0"; a missing file or key counts as on.
ModemLines modem_lines_from_file(const std::string& path);
// Modem lines of a port without any: the file "lines.<port>" in the worker's IPC folder.
ModemLines modem_lines_from_ipc(int port);

}  // namespace platform
