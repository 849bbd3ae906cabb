#pragma once
// A scripted serial driver on a clock the test drives (a FakeClock), for tests of code that talks
// to a serial line.
//
// Received bytes arrive at scripted virtual times; written bytes are captured and drain from a
// transmit queue at the configured baud rate; CTS and DSR follow a script over time; every call is
// logged (polling queries only when asked); open, set_params and write_block can be told to fail.
// One port at a time, as the worker uses it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/serial_driver.hpp"
#include "platform/win32/ipc_clock.hpp"

namespace platform {

class FakeSerialDriver : public SerialDriver {
 public:
  enum class Op {
    open, set_params, set_flow_chars, after_open, close, take_byte, peek_byte, tx_queued, cts,
    dsr, before_transfer, after_transfer, on_stop, write_block
  };
  struct Call {
    std::uint64_t at_ms;
    Op op;
    std::vector<long long> args;  // the port first, then the operation's own arguments
    long long result;             // 0 for operations without a result
  };

  explicit FakeSerialDriver(Clock& clock) : clock_(clock) {}

  // --- script ---
  // `bytes` become receivable from virtual time `at_ms` on, `spacing_ms` apart.
  void receive_at(std::uint64_t at_ms, std::string_view bytes, std::uint64_t spacing_ms = 0);
  // The same, starting `gap_ms` after the last scripted byte (or after time 0).
  void receive_after(std::uint64_t gap_ms, std::string_view bytes, std::uint64_t spacing_ms = 0);
  // Line states: the initial state, and changes from a virtual time on.
  void set_cts(bool on) { cts_initial_ = on; }
  void set_dsr(bool on) { dsr_initial_ = on; }
  void set_cts_at(std::uint64_t at_ms, bool on) { cts_changes_.push_back({at_ms, on}); }
  void set_dsr_at(std::uint64_t at_ms, bool on) { dsr_changes_.push_back({at_ms, on}); }
  // The call of `op` that comes after `skip` further calls returns `code` (open, set_params and
  // write_block only; a failed write_block queues nothing).
  void fail_next(Op op, int code, int skip = 0);
  // Also log take_byte, peek_byte, tx_queued, cts and dsr.
  void set_log_polls(bool on) { log_polls_ = on; }

  // --- observations ---
  const std::string& sent() const { return sent_; }
  const std::vector<std::size_t>& block_sizes() const { return block_sizes_; }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> calls_of(Op op) const;
  // Names of the logged operations in order, blank-separated (polls only when logged).
  std::string call_names() const;
  // Scripted bytes not taken yet, including those still in the future.
  std::size_t unread() const { return rx_.size() - rx_next_; }
  bool is_open() const { return open_port_ >= 0; }
  static const char* op_name(Op op);

  // --- SerialDriver ---
  int open(int port, std::size_t rx_buffer, std::size_t tx_buffer) override;
  int set_params(int port, int baud_code, int parity_code, int data_bits_code, int stop_bits_code,
                 int protocol_code) override;
  void set_flow_chars(int port, std::uint8_t xoff, std::uint8_t xon) override;
  void after_open(int port) override;
  void close(int port) override;
  int take_byte(int port) override;
  int peek_byte(int port) override;
  int tx_queued(int port) override;
  bool cts(int port) override;
  bool dsr(int port) override;
  void before_transfer(int port) override;
  void after_transfer(int port) override;
  void on_stop(int port) override;
  int write_block(int port, const std::uint8_t* data, std::size_t count) override;

 private:
  struct TimedByte {
    std::uint64_t at_ms;
    std::uint8_t byte;
  };
  struct LineChange {
    std::uint64_t at_ms;
    bool on;
  };
  struct Failure {
    Op op;
    int code;
    int skip;
  };

  void log(Op op, std::vector<long long> args, long long result = 0);
  int injected(Op op);
  int next_byte(int port) const;
  void drain_tx();
  bool line_state(bool initial, const std::vector<LineChange>& changes) const;

  Clock& clock_;
  int open_port_ = -1;
  std::vector<TimedByte> rx_;  // sorted by time
  std::size_t rx_next_ = 0;
  std::string sent_;
  std::vector<std::size_t> block_sizes_;
  std::size_t tx_queue_ = 0;
  std::uint64_t tx_time_ = 0;
  std::uint64_t tx_credit_ = 0;  // bit-milliseconds not yet spent on a whole character
  std::int32_t baud_ = 1200;
  int bits_per_char_ = 10;
  bool cts_initial_ = true;
  bool dsr_initial_ = true;
  std::vector<LineChange> cts_changes_;
  std::vector<LineChange> dsr_changes_;
  std::vector<Failure> failures_;
  std::vector<Call> calls_;
  bool log_polls_ = false;
};

}  // namespace platform
