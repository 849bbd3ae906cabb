/*
 * Carries texts between processes as datagrams on a socket whose path comes from the mailslot
 * name. The server binds that path and the client connects to it, so both must derive it through
 * mailslot_path.
 */
#include "platform/win32/ipc_mailslot.hpp"

#include <unistd.h>

#include <cstring>

#include "platform/win32/ipc_dir.hpp"

namespace platform {

std::string mailslot_path(const std::string& mailslot_name) {
  // "\\.\mailslot\report" gives the file name "mailslot.report"; a name that ends in a separator
  // has no last part and gives "".
  size_t cut = mailslot_name.find_last_of("\\/");
  std::string base = cut == std::string::npos ? mailslot_name : mailslot_name.substr(cut + 1);
  if (base.empty()) return {};
  return ipc_object_path("mailslot." + base);
}

MailslotClient::~MailslotClient() { close(); }

bool MailslotClient::open(const std::string& mailslot_name) {
  // An object opened again first gives up its earlier descriptor, which would otherwise leak.
  close();
  fd_ = datagram_connect(mailslot_path(mailslot_name));
  return fd_ >= 0;
}

bool MailslotClient::write(const char* text) {
  if (fd_ < 0 || !text) return false;
  // The extra byte is the NUL, so "ok" travels as three bytes and receive returns a string of size
  // 3.
  return datagram_send(fd_, text, std::strlen(text) + 1);
}

void MailslotClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<std::string> MailslotServer::receive(int timeout_ms) {
  auto bytes = socket_.receive(timeout_ms);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace platform
