#include "transmit/line_handler.hpp"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/serial/serial_codes.hpp"
#include "transmit/line_handler_ascii_trace.hpp"
#include "transmit/reports.hpp"
#include "transmit/text_file.hpp"

namespace transmit {

namespace codes = platform::serial_codes;

namespace {

// Received bytes go to the file as they stand (a byte 10 inside a line stays one byte); a line
// ends with CR LF.
void WriteReceivedLine(TextFile& out, std::string_view line) {
  out.WriteBytes(line);
  out.WriteBytes("\r\n");
}

int FirstByte(const PrgElem& element) { return element.At(0); }

}  // namespace

SerialLine::SerialLine(const char* machine, platform::SerialDriver& driver, LineHost& host)
    : config_(machine), elements_(ProgramElements::Compile(config_)), driver_(driver), host_(host) {
  OpenPort();
}

SerialLine::SerialLine(const TrxConfig& config, platform::SerialDriver& driver, LineHost& host)
    : config_(config), elements_(ProgramElements::Compile(config_)), driver_(driver), host_(host) {
  OpenPort();
}

SerialLine::~SerialLine() { ClosePort(); }

void SerialLine::OpenPort() {
  if (port_open_) return;
  // A port setting that gives no index names no port: an open error without a driver call.
  if (config_.port < 0) {
    error_code_ = -1;
    return;
  }
  port_ = config_.port;
  if (const int result = driver_.open(port_, 4096, 4096); result != 0) {
    error_code_ = result;
    port_ = -1;
    return;
  }
  if (!SetPortParams(codes::protocol_none)) {
    driver_.close(port_);
    port_ = -1;
    return;
  }
  if (config_.xonxoff)
    driver_.set_flow_chars(port_, static_cast<std::uint8_t>(config_.xoff), static_cast<std::uint8_t>(config_.xon));
  driver_.after_open(port_);
  port_open_ = true;
}

void SerialLine::ClosePort() {
  if (port_open_) driver_.close(port_);
  port_open_ = false;
  port_ = -1;
}

bool SerialLine::SetPortParams(int protocol) {
  error_code_ = driver_.set_params(port_, codes::baud_code(config_.baud), codes::parity_code(config_.parity),
                                   codes::data_bits_code(config_.data_bits),
                                   codes::stop_bits_code(config_.stop_bits), protocol);
  return error_code_ == 0;
}

bool SerialLine::SetTransferProtocol() {
  int protocol = codes::protocol_none;
  if (config_.xonxoff) protocol = codes::protocol_xonxoff;
  else if (config_.rtscts == 3) protocol = codes::protocol_rtscts;
  else if (config_.dtrdsr == 3) protocol = codes::protocol_dtrdsr;
  return SetPortParams(protocol);
}

bool SerialLine::IsIgnored(int byte) const {
  return elements_.ignore_rx.Contains(static_cast<unsigned char>(byte));
}

int SerialLine::ReadByte(bool skip_ignored, bool use_timeout) {
  const bool timed = use_timeout && config_.timeout_s > 0;
  const std::uint64_t limit_ms = static_cast<std::uint64_t>(config_.timeout_s) * 1000;
  for (;;) {
    // Timed or not, the wait looks at the stop request on every pass: a control that drips one
    // byte just inside the time-out must not hold a stop either.
    host_.CheckStop();
    const std::uint64_t start = host_.NowMs();
    int byte = driver_.take_byte(port_);
    while (byte < 0) {
      if (timed && host_.NowMs() - start > limit_ms) {
        if (raise_) throw int{error_timeout};
        return -1;
      }
      host_.SleepChecked(0);
      byte = driver_.take_byte(port_);
    }
    if (skip_ignored && IsIgnored(byte)) continue;
    if (byte == ':' && config_.colon_to_o) return 'O';
    return byte;
  }
}

bool SerialLine::WaitSequence(const PrgElem& element, int first, bool use_timeout) {
  int i = first;
  if (i >= element.Length()) return true;
  for (;;) {
    const int byte = ReadByte(true, use_timeout);
    if (byte < 0) return false;
    // Once the control has begun, its silence is an error and is timed.
    raise_ = true;
    use_timeout = true;
    if (byte == element.At(i) && ++i >= element.Length()) return true;
  }
}

void SerialLine::DrainUntilSilent(std::uint64_t quiet_ms) {
  std::uint64_t last = host_.NowMs();
  for (;;) {
    host_.CheckStop();
    if (driver_.take_byte(port_) >= 0) {
      last = host_.NowMs();
      continue;
    }
    if (host_.NowMs() - last >= quiet_ms) return;
    host_.Sleep(0);
  }
}

// "More than 500 ms" on a millisecond clock.
void SerialLine::WaitSilence() { DrainUntilSilent(501); }

void SerialLine::WaitFirstByte() {
  const bool start_framed = config_.has_program_start && !elements_.program_start.Empty();
  for (;;) {
    int byte = driver_.peek_byte(port_);
    while (byte < 0) {
      host_.SleepChecked(1000);
      byte = driver_.peek_byte(port_);
    }
    if (IsIgnored(byte) || (start_framed && byte != FirstByte(elements_.program_start))) {
      driver_.take_byte(port_);
      host_.CheckStop();  // a control that sends only noise must not keep the worker
      continue;
    }
    break;
  }
  host_.Report(RPT_RECEIVING, 0, nullptr);
}

void SerialLine::ReceiveAscii(TextFile& out) {
  raise_ = false;
  AsciiTrace trace;
  bool first = true;
  for (;;) {
    const int byte = ReadByte(false, !first);
    first = false;
    if (byte < 0) break;
    trace.Add(static_cast<std::uint8_t>(byte));
    if (trace.Full()) {
      WriteReceivedLine(out, trace.Chars());
      WriteReceivedLine(out, trace.Codes());
      WriteReceivedLine(out, "");
      trace.Clear();
    }
  }
  if (!trace.Empty()) {
    WriteReceivedLine(out, trace.Chars());
    WriteReceivedLine(out, trace.Codes());
  }
}

void SerialLine::ReceiveProgram(TextFile& out) {
  const TrxConfig& s = config_;
  const ProgramElements& e = elements_;
  if (s.has_program_start) WaitSequence(e.program_start, 0, false);
  const bool end_framed = s.has_program_end && !e.program_end.Empty();
  std::string line;
  bool first_line_ended = false;
  bool at_line_start = true;
  for (;;) {
    // The line start is awaited before each line, not before each byte.
    if (s.has_line_start && at_line_start) {
      if (e.program_end.Empty()) raise_ = false;
      if (!WaitSequence(e.line_start, 0, true)) break;
      at_line_start = false;
    }
    // Without a program end, the control's silence ends the program.
    if (e.program_end.Empty()) raise_ = false;
    const int byte = ReadByte(true, first_line_ended);
    if (byte < 0) break;  // an unfinished last line is dropped
    raise_ = true;
    if (!e.line_end.Empty() && byte == FirstByte(e.line_end)) {
      WaitSequence(e.line_end, 1, true);
      WriteReceivedLine(out, line);
      line.clear();
      first_line_ended = true;
      at_line_start = true;
    } else if (end_framed && byte == FirstByte(e.program_end)) {
      WaitSequence(e.program_end, 1, true);
      WriteReceivedLine(out, line);
      break;
    } else {
      line += static_cast<char>(byte);
      if (line.size() >= 100) {
        out.WriteBytes(line);
        line.clear();
      }
    }
  }
  WaitSilence();
  raise_ = true;
}

bool SerialLine::ReceiveToFile(const std::string& name, std::uint32_t wait_ms) {
  if (error_code_ != 0) return false;
  TextFile out(name.c_str(), TextFile::write);
  if (!out.IsOpen()) return false;
  raise_ = true;
  driver_.before_transfer(port_);
  bool ok = true;
  try {
    if (config_.show_ascii) ReceiveAscii(out);
    else ReceiveProgram(out);
  } catch (int code) {
    error_code_ = code;
    ok = false;
  }
  driver_.after_transfer(port_);
  if (ok && wait_ms != 0) host_.SleepChecked(wait_ms);
  // A file that did not take every byte holds a text cut short, which must not count as received.
  if (!out.Finish() && ok) {
    error_code_ = error_file;
    ok = false;
  }
  return ok;
}

std::string SerialLine::RequestFileName() const {
  char name[32];
  std::snprintf(name, sizeof name, "COMANDO.%03d", static_cast<int>(config_.port) + 1);
  return name;
}

void SerialLine::ReceiveRequest() {
  SetPortParams(codes::protocol_none);
  WaitFirstByte();
  error_code_ = 0;
  ReceiveToFile(RequestFileName(), 0);
  // A file that could not be written leaves the control's transmission going on: drop its rest.
  if (error_code_ == 0 || error_code_ == error_file) DrainUntilSilent(2000);
}

void SerialLine::WaitForXon() {
  // No time-out: the control decides when it is ready; the stop request ends the wait.
  while (ReadByte(true, false) != config_.xon) {
  }
}

void SerialLine::PrepareSend(std::uint64_t start_ms, std::int32_t wait_s) {
  const TrxConfig& s = config_;
  bool waited = false;
  if (s.rtscts != 0 || s.dtrdsr != 0) {
    waited = true;
    while ((s.rtscts != 0 && !driver_.cts(port_)) || (s.dtrdsr != 0 && !driver_.dsr(port_))) host_.SleepChecked(0);
  }
  if (s.xonxoff && s.wait_xon) {
    waited = true;
    WaitForXon();
  }
  if (!waited && start_ms != 0 && wait_s != 0) {
    const std::int64_t due = static_cast<std::int64_t>(wait_s) * 1000;
    const std::int64_t passed = static_cast<std::int64_t>(host_.NowMs() - start_ms);
    if (passed < due) host_.SleepChecked(static_cast<std::uint32_t>(due - passed));
  } else {
    host_.SleepChecked(500);
  }
  if (!SetTransferProtocol()) throw int{error_code_};
}

void SerialLine::CheckLines() {
  if ((config_.rtscts == 2 && !driver_.cts(port_)) || (config_.dtrdsr == 2 && !driver_.dsr(port_)))
    throw int{error_lines_dropped};
}

void SerialLine::SendFile(const std::string& file, const std::string& path) {
  const std::uint64_t start = host_.NowMs();
  TextFile in(file.c_str(), TextFile::read);
  if (!in.IsOpen()) throw int{error_file};
  driver_.before_transfer(port_);
  host_.Report(RPT_SEND_PREPARE, 0, nullptr);
  error_code_ = 0;
  PrepareSend(start, config_.remote_wait_s);
  host_.Report(RPT_SEND_START, 0, path.c_str());

  std::vector<std::uint8_t> buffer(4000);
  auto read = [&](std::size_t want) {
    const std::size_t n = in.ReadBytes(buffer.data(), want);
    // Also the first read: an unreadable file is never reported as sent.
    if (in.IoError()) throw int{error_file};
    return n;
  };
  std::size_t n = read(4000);
  while (n > 0) {
    if (const int result = driver_.write_block(port_, buffer.data(), n); result != 0) {
      // The driver took the stop request while it waited: a stop, not a transfer error.
      if (result == platform::serial_result::stopped) throw StopRequest{};
      throw int{result};
    }
    n = read(3000);
    while (driver_.tx_queued(port_) > 1000) {
      host_.SleepChecked(0);
      CheckLines();
    }
  }
  in.Close();
  while (driver_.tx_queued(port_) > 0) {
    host_.SleepChecked(0);
    CheckLines();
  }
  // The control drops its lines when it has taken the program.
  while ((config_.rtscts != 0 && driver_.cts(port_)) || (config_.dtrdsr != 0 && driver_.dsr(port_)))
    host_.SleepChecked(0);
  driver_.after_transfer(port_);
  SetPortParams(codes::protocol_none);
  host_.Report(RPT_SEND_END, 0, path.c_str());
}

}  // namespace transmit
