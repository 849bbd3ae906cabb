/*
 * Puts both ends of a mailslot behind one object, where the mode kept by Open decides which end
 * Write, Read and IsOpen use.
 */
#include "transmit/mail_slot.hpp"

namespace transmit {

bool MailSlot::Open(const char* name, Mode mode) {
  Close();
  mode_ = mode;
  return mode == client ? client_.open(name) : server_.create(name);
}

bool MailSlot::Write(const char* text) { return mode_ == client && client_.write(text); }

std::optional<std::string> MailSlot::Read(int timeout_ms) {
  if (mode_ != server) return std::nullopt;
  return server_.receive(timeout_ms);
}

void MailSlot::Close() {
  client_.close();
  server_.close();
}

}  // namespace transmit
