#pragma once
// The worker's mailslot wrapper: mode 0 creates the mailslot (the reading side), mode 1 opens an
// existing one for writing.
#include <optional>
#include <string>

#include "platform/win32/ipc_mailslot.hpp"

namespace transmit {

class MailSlot {
 public:
  enum Mode { server = 0, client = 1 };

  bool Open(const char* name, Mode mode);
  // Writes the text and its NUL as one message; nothing unless open for writing.
  bool Write(const char* text);
  // The next message (reading side only).
  std::optional<std::string> Read(int timeout_ms);
  bool IsOpen() const { return mode_ == client ? client_.valid() : server_.valid(); }
  void Close();

 private:
  Mode mode_ = client;
  platform::MailslotClient client_;
  platform::MailslotServer server_;
};

}  // namespace transmit
