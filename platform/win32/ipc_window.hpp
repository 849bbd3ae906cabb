#pragma once
// Posted window messages: PostMessage(hwnd, code, wParam, lParam) sends a 12-byte little-endian
// record {uint32 code, int32 wParam, int32 lParam} to the datagram socket "<ipc folder>/wnd.<hwnd>".
// A window handle of 0 means none.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/ipc_datagram.hpp"

namespace platform {

struct WindowMessage {
  uint32_t code = 0;
  int32_t wparam = 0;
  int32_t lparam = 0;
};

inline constexpr size_t window_message_size = 12;

std::string window_socket_path(uint32_t hwnd);

void encode_window_message(const WindowMessage& msg, unsigned char out[window_message_size]);
WindowMessage decode_window_message(const unsigned char in[window_message_size]);

// Posts without waiting; false when there is no such window or the message did not go.
bool post_message(uint32_t hwnd, uint32_t code, int32_t wparam, int32_t lparam);

// The receiving side of one window (the main program's).
class WindowMessageQueue {
 public:
  bool create(uint32_t hwnd) { return socket_.bind(window_socket_path(hwnd)); }
  bool valid() const { return socket_.valid(); }
  // The next record, waiting at most `timeout_ms`; datagrams of another size are skipped.
  std::optional<WindowMessage> receive(int timeout_ms);
  void close() { socket_.close(); }

 private:
  DatagramReceiver socket_;
};

}  // namespace platform
