/*
 * Sends window messages as fixed records of 12 bytes over datagram sockets, one socket per window
 * handle. post_message connects, encodes, sends and closes for each message, while the queue of
 * the receiving side binds the same path and decodes.
 */
#include "platform/win32/ipc_window.hpp"

#include <unistd.h>

#include "platform/win32/ipc_dir.hpp"

namespace platform {

std::string window_socket_path(uint32_t hwnd) {
  if (hwnd == 0) return {};
  return ipc_object_path("wnd." + std::to_string(hwnd));
}

static void put_u32(unsigned char* p, uint32_t v) {
  // The shifts fix the byte order whatever the machine's own: 0x0401 is stored as 01 04 00 00.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

static uint32_t get_u32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

void encode_window_message(const WindowMessage& msg, unsigned char out[window_message_size]) {
  put_u32(out, msg.code);
  // Negative values pass through unsigned 32 bits and return unchanged: -2 is stored as FE FF FF
  // FF and decoded as -2.
  put_u32(out + 4, static_cast<uint32_t>(msg.wparam));
  put_u32(out + 8, static_cast<uint32_t>(msg.lparam));
}

WindowMessage decode_window_message(const unsigned char in[window_message_size]) {
  return {get_u32(in), static_cast<int32_t>(get_u32(in + 4)), static_cast<int32_t>(get_u32(in + 8))};
}

bool post_message(uint32_t hwnd, uint32_t code, int32_t wparam, int32_t lparam) {
  std::string path = window_socket_path(hwnd);
  if (path.empty()) return false;
  int fd = datagram_connect(path);
  if (fd < 0) return false;
  unsigned char record[window_message_size];
  encode_window_message({code, wparam, lparam}, record);
  bool sent = datagram_send(fd, record, sizeof record);
  ::close(fd);
  return sent;
}

std::optional<WindowMessage> WindowMessageQueue::receive(int timeout_ms) {
  for (;;) {
    auto bytes = socket_.receive(timeout_ms);
    if (!bytes) return std::nullopt;
    // The decoder reads 12 bytes without looking at the size, so the size must be checked before
    // the call.
    if (bytes->size() == window_message_size) return decode_window_message(bytes->data());
  }
}

}  // namespace platform
