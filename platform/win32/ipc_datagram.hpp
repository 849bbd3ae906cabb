#pragma once
// Unix datagram sockets under the IPC folder: the common part of the mailslot and the window
// message stand-ins.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A bound, receiving datagram socket at `path` (an old socket file there is replaced).
class DatagramReceiver {
 public:
  DatagramReceiver() = default;
  ~DatagramReceiver();
  DatagramReceiver(const DatagramReceiver&) = delete;
  DatagramReceiver& operator=(const DatagramReceiver&) = delete;
  DatagramReceiver(DatagramReceiver&& other) noexcept;
  DatagramReceiver& operator=(DatagramReceiver&& other) noexcept;

  bool bind(const std::string& path);
  bool valid() const { return fd_ >= 0; }
  // The next datagram, waiting at most `timeout_ms`; none on time-out or error.
  std::optional<std::vector<unsigned char>> receive(int timeout_ms);
  void close();

 private:
  int fd_ = -1;
  std::string path_;
};

// Connects a sending socket to the receiver at `path` when it is a socket of this user;
// returns the descriptor or -1.
int datagram_connect(const std::string& path);

// Sends one datagram without blocking; false when it did not go.
bool datagram_send(int fd, const void* bytes, size_t size);

}  // namespace platform
