#pragma once
// The serial-communication driver as the transmission worker uses it: one port per index, byte
// input with peek, block output, queue and line-state queries, and the transfer brackets.
//
// Results are 0 for success and a non-zero driver code otherwise (see serial_result below). The
// driver never throws and never blocks on input; write_block may wait until every byte is queued,
// and a driver that waits gives up with `stopped` when its caller is told to stop. The hooks
// around opening, transfers and stopping do nothing unless a driver needs them.
#include <cstddef>
#include <cstdint>

namespace platform {

// Driver result codes. The worker reports them unchanged, so they must stay clear of its own
// transfer codes (4 time-out, 69 lines dropped, 76 file error).
namespace serial_result {
inline constexpr int ok = 0;
inline constexpr int not_open = 1;        // the port index names no open port
inline constexpr int open_failed = 2;     // the device is missing or cannot be opened
inline constexpr int bad_parameter = 3;   // a line parameter the device cannot take
inline constexpr int io_error = 5;        // output failed (device gone, hang-up)
inline constexpr int already_open = 6;
inline constexpr int not_a_terminal = 7;  // the device path names no terminal
inline constexpr int stopped = 8;         // a wait for the device ended by the caller's stop request
}  // namespace serial_result

class SerialDriver {
 public:
  virtual ~SerialDriver() = default;

  // Opens port `port` with receive and transmit buffers of the given sizes.
  virtual int open(int port, std::size_t rx_buffer, std::size_t tx_buffer) = 0;
  // Line parameters and flow-control protocol, as codes (serial_codes.hpp).
  virtual int set_params(int port, int baud_code, int parity_code, int data_bits_code,
                         int stop_bits_code, int protocol_code) = 0;
  // Characters of software flow control.
  virtual void set_flow_chars(int port, std::uint8_t xoff, std::uint8_t xon) = 0;
  // Called once after a successful open.
  virtual void after_open(int /*port*/) {}
  virtual void close(int port) = 0;

  // The next received byte (0..255), taken from the input; -1 when none has arrived.
  virtual int take_byte(int port) = 0;
  // The next received byte, left in the input; -1 when none has arrived.
  virtual int peek_byte(int port) = 0;
  // Bytes handed to write_block that have not yet left the port.
  virtual int tx_queued(int port) = 0;
  virtual bool cts(int port) = 0;
  virtual bool dsr(int port) = 0;

  // Brackets around every reception and every send. They never discard received bytes: by
  // default both directions stay as they are.
  virtual void before_transfer(int /*port*/) {}
  virtual void after_transfer(int /*port*/) {}
  // Called when the worker is told to stop.
  virtual void on_stop(int /*port*/) {}

  // Queues `count` bytes for output.
  virtual int write_block(int port, const std::uint8_t* data, std::size_t count) = 0;
};

}  // namespace platform
