/*
 * Plays a serial port whose state is worked out from the clock at the moment of each call; nothing
 * runs in between. Received bytes and line changes are looked up by time, and the transmit queue
 * shrinks by the time passed since it was last examined. Calls that can fail ask for an injected
 * code first and apply their own checks only when there is none. They log last, so the entry
 * carries the final result.
 */
#include "platform/serial/fake_serial_driver.hpp"

#include <algorithm>

#include "platform/serial/serial_codes.hpp"

namespace platform {

void FakeSerialDriver::receive_at(std::uint64_t at_ms, std::string_view bytes,
                                  std::uint64_t spacing_ms) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Three bytes at 100 with a spacing of 10 become due at 100, 110 and 120.
    TimedByte b{at_ms + i * spacing_ms, static_cast<std::uint8_t>(bytes[i])};
    // Keep the script sorted by time; bytes of equal time stay in scripting order.
    auto pos = std::upper_bound(rx_.begin() + static_cast<std::ptrdiff_t>(rx_next_), rx_.end(), b,
                                [](const TimedByte& x, const TimedByte& y) { return x.at_ms < y.at_ms; });
    // The search starts at rx_next_, so a byte scripted late for an early time still lands among
    // the unread ones. Placed before that index, it would be skipped and a taken byte would be
    // delivered again.
    rx_.insert(pos, b);
  }
}

void FakeSerialDriver::receive_after(std::uint64_t gap_ms, std::string_view bytes,
                                     std::uint64_t spacing_ms) {
  // Taken bytes remain in rx_, so the gap counts from the last entry even when everything has been
  // read.
  const std::uint64_t last = rx_.empty() ? 0 : rx_.back().at_ms;
  receive_at(last + gap_ms, bytes, spacing_ms);
}

void FakeSerialDriver::fail_next(Op op, int code, int skip) { failures_.push_back({op, code, skip}); }

std::vector<FakeSerialDriver::Call> FakeSerialDriver::calls_of(Op op) const {
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

std::string FakeSerialDriver::call_names() const {
  std::string out;
  for (const auto& c : calls_) {
    if (!out.empty()) out += ' ';
    out += op_name(c.op);
  }
  return out;
}

const char* FakeSerialDriver::op_name(Op op) {
  switch (op) {
    case Op::open: return "open";
    case Op::set_params: return "set_params";
    case Op::set_flow_chars: return "set_flow_chars";
    case Op::after_open: return "after_open";
    case Op::close: return "close";
    case Op::take_byte: return "take_byte";
    case Op::peek_byte: return "peek_byte";
    case Op::tx_queued: return "tx_queued";
    case Op::cts: return "cts";
    case Op::dsr: return "dsr";
    case Op::before_transfer: return "before_transfer";
    case Op::after_transfer: return "after_transfer";
    case Op::on_stop: return "on_stop";
    case Op::write_block: return "write_block";
  }
  return "?";
}

void FakeSerialDriver::log(Op op, std::vector<long long> args, long long result) {
  const bool poll = op == Op::take_byte || op == Op::peek_byte || op == Op::tx_queued ||
                    op == Op::cts || op == Op::dsr;
  // Callers tend to poll in loops, so these entries would bury the others unless a test asks for
  // them.
  if (poll && !log_polls_) return;
  calls_.push_back({clock_.now_ms(), op, std::move(args), result});
}

// The first entry for `op` decides alone, and later ones wait until it is used up. With skip 2 and
// code 5, two calls get 0, the third gets 5 and the entry is gone.
int FakeSerialDriver::injected(Op op) {
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->op != op) continue;
    if (it->skip > 0) {
      --it->skip;
      return 0;
    }
    const int code = it->code;
    failures_.erase(it);
    return code;
  }
  return 0;
}

int FakeSerialDriver::open(int port, std::size_t rx_buffer, std::size_t tx_buffer) {
  int result = injected(Op::open);
  if (result == 0 && port < 0) result = serial_result::open_failed;
  if (result == 0 && open_port_ >= 0) result = serial_result::already_open;
  if (result == 0) {
    open_port_ = port;
    tx_queue_ = 0;
    // Draining counts from this moment, so the time before opening sends nothing.
    tx_time_ = clock_.now_ms();
  }
  log(Op::open, {port, static_cast<long long>(rx_buffer), static_cast<long long>(tx_buffer)}, result);
  return result;
}

int FakeSerialDriver::set_params(int port, int baud_code, int parity_code, int data_bits_code,
                                 int stop_bits_code, int protocol_code) {
  int result = injected(Op::set_params);
  if (result == 0 && port != open_port_) result = serial_result::not_open;
  if (result == 0) {
    // Has to run before the rate and character length change, so that the time already passed is
    // charged at the old settings.
    drain_tx();
    // An unknown baud code keeps the previous rate and the call still succeeds.
    if (const std::int32_t rate = serial_codes::baud_rate(baud_code); rate > 0) baud_ = rate;
    const int data = data_bits_code >= 0 && data_bits_code <= 3 ? data_bits_code + 5 : 8;
    // Start bit, data bits, optional parity bit and stop bits: 8 data bits without parity and one
    // stop bit make 10, while 7 with parity and two stop bits make 11.
    bits_per_char_ = 1 + data + (parity_code == 1 || parity_code == 2 ? 1 : 0) + (stop_bits_code == 1 ? 2 : 1);
  }
  log(Op::set_params, {port, baud_code, parity_code, data_bits_code, stop_bits_code, protocol_code}, result);
  return result;
}

void FakeSerialDriver::set_flow_chars(int port, std::uint8_t xoff, std::uint8_t xon) {
  log(Op::set_flow_chars, {port, xoff, xon});
}

void FakeSerialDriver::after_open(int port) { log(Op::after_open, {port}); }

void FakeSerialDriver::close(int port) {
  if (port == open_port_) open_port_ = -1;
  log(Op::close, {port});
}

int FakeSerialDriver::next_byte(int port) const {
  // A closed driver holds -1 as its port, so a negative argument would match it without the first
  // test.
  if (port < 0 || port != open_port_ || rx_next_ >= rx_.size()) return -1;
  if (rx_[rx_next_].at_ms > clock_.now_ms()) return -1;
  return rx_[rx_next_].byte;
}

int FakeSerialDriver::take_byte(int port) {
  const int b = next_byte(port);
  if (b >= 0) ++rx_next_;
  log(Op::take_byte, {port}, b);
  return b;
}

int FakeSerialDriver::peek_byte(int port) {
  const int b = next_byte(port);
  log(Op::peek_byte, {port}, b);
  return b;
}

// Turns elapsed time into characters sent. At 1200 baud and 10 bits, a character costs 10000
// units; 10 ms earn 12000, so one character leaves and 2000 units carry over to the next call. No
// more characters leave than are queued.
void FakeSerialDriver::drain_tx() {
  const std::uint64_t now = clock_.now_ms();
  tx_credit_ += (now - tx_time_) * static_cast<std::uint64_t>(baud_);
  tx_time_ = now;
  const std::uint64_t per_char = static_cast<std::uint64_t>(bits_per_char_) * 1000;
  const std::uint64_t chars = std::min<std::uint64_t>(tx_credit_ / per_char, tx_queue_);
  tx_queue_ -= chars;
  tx_credit_ -= chars * per_char;
  if (tx_queue_ == 0) tx_credit_ = 0;  // an idle line saves no time for later bytes
}

int FakeSerialDriver::tx_queued(int port) {
  drain_tx();
  const int n = port == open_port_ ? static_cast<int>(tx_queue_) : 0;
  log(Op::tx_queued, {port}, n);
  return n;
}

// Takes the latest change that is already due, whatever order the changes were scripted in. For
// equal times the one scripted last wins, because the comparison includes equality.
bool FakeSerialDriver::line_state(bool initial, const std::vector<LineChange>& changes) const {
  bool state = initial;
  std::uint64_t latest = 0;
  for (const auto& c : changes)
    if (c.at_ms <= clock_.now_ms() && c.at_ms >= latest) {
      state = c.on;
      latest = c.at_ms;
    }
  return state;
}

bool FakeSerialDriver::cts(int port) {
  const bool on = line_state(cts_initial_, cts_changes_);
  log(Op::cts, {port}, on);
  return on;
}

bool FakeSerialDriver::dsr(int port) {
  const bool on = line_state(dsr_initial_, dsr_changes_);
  log(Op::dsr, {port}, on);
  return on;
}

void FakeSerialDriver::before_transfer(int port) { log(Op::before_transfer, {port}); }
void FakeSerialDriver::after_transfer(int port) { log(Op::after_transfer, {port}); }
void FakeSerialDriver::on_stop(int port) { log(Op::on_stop, {port}); }

int FakeSerialDriver::write_block(int port, const std::uint8_t* data, std::size_t count) {
  int result = injected(Op::write_block);
  if (result == 0 && port != open_port_) result = serial_result::not_open;
  if (result == 0) {
    // Settles the old queue first, so the time already passed cannot pay for the bytes added
    // below.
    drain_tx();
    if (tx_queue_ == 0) tx_time_ = clock_.now_ms();
    sent_.append(reinterpret_cast<const char*>(data), count);
    // Keeps the boundaries between calls, which the joined text in sent_ loses.
    block_sizes_.push_back(count);
    tx_queue_ += count;
  }
  log(Op::write_block, {port, static_cast<long long>(count)}, result);
  return result;
}

}  // namespace platform
