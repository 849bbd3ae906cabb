#pragma once
// Mailslot "\\.\mailslot\<name>": a Unix datagram socket "<ipc folder>/mailslot.<name>". The main
// program binds it and reads; a worker connects and writes one datagram per message.
#include <optional>
#include <string>

#include "platform/win32/ipc_datagram.hpp"

namespace platform {

// "<ipc folder>/mailslot.<last part of the mailslot name>", or "" without a usable folder.
std::string mailslot_path(const std::string& mailslot_name);

class MailslotClient {
 public:
  MailslotClient() = default;
  ~MailslotClient();
  MailslotClient(const MailslotClient&) = delete;
  MailslotClient& operator=(const MailslotClient&) = delete;

  // Opens an existing mailslot of this user for writing; false (and invalid) when missing.
  bool open(const std::string& mailslot_name);
  bool valid() const { return fd_ >= 0; }
  // Writes the text and its NUL as one message; does nothing when invalid. False when not sent.
  bool write(const char* text);
  void close();

 private:
  int fd_ = -1;
};

class MailslotServer {
 public:
  bool create(const std::string& mailslot_name) { return socket_.bind(mailslot_path(mailslot_name)); }
  bool valid() const { return socket_.valid(); }
  // The next message as written (its NUL included), waiting at most `timeout_ms`.
  std::optional<std::string> receive(int timeout_ms);
  void close() { socket_.close(); }

 private:
  DatagramReceiver socket_;
};

}  // namespace platform
