/*
 * Binds receiving datagram sockets to file names and sends to such sockets. A receiver owns both
 * its descriptor and the file: bind makes them, close removes them, and a move hands both over.
 * Senders get a bare descriptor from datagram_connect, which they pass to datagram_send and must
 * close themselves.
 */
#include "platform/win32/ipc_datagram.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/win32/ipc_dir.hpp"

namespace platform {

static bool make_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path must leave room for its closing zero; one that is too long is refused, not cut short.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

DatagramReceiver::~DatagramReceiver() { close(); }

// The source is left with -1, so its destructor neither closes the descriptor nor unlinks the file
// now owned here.
DatagramReceiver::DatagramReceiver(DatagramReceiver&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DatagramReceiver& DatagramReceiver::operator=(DatagramReceiver&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool DatagramReceiver::bind(const std::string& path) {
  close();
  sockaddr_un addr;
  if (!make_address(path, addr)) return false;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file left from before would make the bind fail.
  unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

std::optional<std::vector<unsigned char>> DatagramReceiver::receive(int timeout_ms) {
  if (fd_ < 0) return std::nullopt;
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do ready = poll(&p, 1, timeout_ms);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0) return std::nullopt;
  std::vector<unsigned char> buf(65536);
  // Does not block if the datagram is gone by now. An empty datagram yields an empty vector, which
  // is not the same as none.
  ssize_t n = recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT);
  if (n < 0) return std::nullopt;
  buf.resize(static_cast<size_t>(n));
  return buf;
}

void DatagramReceiver::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    unlink(path_.c_str());
  }
  fd_ = -1;
  path_.clear();
}

int datagram_connect(const std::string& path) {
  sockaddr_un addr;
  if (!make_address(path, addr) || !ipc_socket_owned_by_me(path)) return -1;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool datagram_send(int fd, const void* bytes, size_t size) {
  return fd >= 0 && send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

}  // namespace platform
