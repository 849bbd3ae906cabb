#pragma once
// One machine line's serial connection: opens and configures the port, receives the control's
// transmissions into text files, and sends prepared program files with the line's handshakes,
// framing bytes and time-outs.
//
// Errors: a failed open or parameter setting leaves its driver code in ErrorCode(). Sending throws
// the error as an int (76 file, 69 lines dropped, or the driver's code); a reception catches its
// own errors (4 time-out, driver codes, 76 when its file did not take every byte) into
// ErrorCode(). StopRequest passes through everything; the files in use are closed on the way.
// Every wait, timed or not, looks at the stop request at least every stop_check_ms
// (line_handler_host.hpp), and a driver write the stop cut short is a stop.
#include <cstdint>
#include <string>

#include "platform/serial/serial_driver.hpp"
#include "transmit/line_handler_host.hpp"
#include "transmit/prg_elem.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {

class TextFile;

class SerialLine {
 public:
  // Reads the settings of `machine`, compiles the line's program elements and opens the port.
  // Keeps references to `driver` and `host`, which must outlive the line.
  SerialLine(const char* machine, platform::SerialDriver& driver, LineHost& host);
  // The same with settings already read.
  SerialLine(const TrxConfig& config, platform::SerialDriver& driver, LineHost& host);
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  int Port() const { return port_; }
  bool PortOpen() const { return port_open_; }
  int ErrorCode() const { return error_code_; }
  void SetErrorCode(int code) { error_code_ = code; }
  const TrxConfig& Config() const { return config_; }
  const ProgramElements& Elements() const { return elements_; }

  void OpenPort();
  void ClosePort();
  // Line parameters with `protocol`; the driver's result becomes the error code.
  bool SetPortParams(int protocol);
  bool SetTransferProtocol();

  // The next received byte, or -1 when the control fell silent for longer than "time out" and
  // the raise flag is clear (with the flag set, error 4 is thrown). The wait looks at the stop
  // request on every pass.
  int ReadByte(bool skip_ignored, bool use_timeout);
  // Reads until the bytes of `element` from index `first` on have come in order; other bytes
  // are dropped. False when ReadByte gave -1.
  bool WaitSequence(const PrgElem& element, int first, bool use_timeout);
  // Drops bytes until none has come for more than 500 ms.
  void WaitSilence();
  // Waits until a byte that may start a transmission is in the driver, and leaves it there.
  void WaitFirstByte();
  // Receives one transmission into the text file `name`; true when it ended without error and
  // every byte reached the file.
  bool ReceiveToFile(const std::string& name, std::uint32_t wait_ms);
  // The receive step of the serve loop: wait, receive into RequestFileName(), let the line fall
  // silent for 2 s (not after a time-out, when it already is).
  void ReceiveRequest();
  std::string RequestFileName() const;

  // Waits for the control to be ready, then sets the transfer protocol.
  void PrepareSend(std::uint64_t start_ms, std::int32_t wait_s);
  // Sends the bytes of `file`; reports with `path`.
  void SendFile(const std::string& file, const std::string& path);
  // Throws 69 when a line the worker watches has dropped.
  void CheckLines();

  // Driver brackets for the serve loop.
  void BeforeTransfer() { driver_.before_transfer(port_); }
  void AfterTransfer() { driver_.after_transfer(port_); }
  void OnStop() { driver_.on_stop(port_); }

 private:
  bool IsIgnored(int byte) const;
  void ReceiveAscii(TextFile& out);
  void ReceiveProgram(TextFile& out);
  void DrainUntilSilent(std::uint64_t quiet_ms);
  void WaitForXon();

  TrxConfig config_;
  ProgramElements elements_;
  platform::SerialDriver& driver_;
  LineHost& host_;
  int port_ = -1;
  int error_code_ = 0;
  bool port_open_ = false;
  bool raise_ = true;
};

}  // namespace transmit
