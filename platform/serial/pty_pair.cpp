/*
 * Opens a pseudo-terminal master, keeps its descriptor and the slave's path, and moves bytes
 * through the master in loops that cope with partial transfers. When any step of the construction
 * fails, the descriptor stays -1.
 */
#include "platform/serial/pty_pair.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

PtyPair::PtyPair() {
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  char name[128];
  // The slave can be opened only after it has been granted and unlocked, so a failure here gives
  // up the master too.
  if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
    ::close(fd);
    return;
  }
  master_ = fd;
  slave_path_ = name;
}

PtyPair::~PtyPair() {
  if (master_ >= 0) ::close(master_);
}

bool PtyPair::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd pfd{master_, POLLOUT, 0};
      ::poll(&pfd, 1, 50);
    } else {
      return false;
    }
  }
  return true;
}

std::string PtyPair::read(std::size_t want, int quiet_ms) {
  std::string out;
  while (out.size() < want) {
    pollfd pfd{master_, POLLIN, 0};
    // The timeout starts afresh for each chunk, so it limits the silence between chunks and not
    // the total time.
    if (::poll(&pfd, 1, quiet_ms) <= 0 || (pfd.revents & POLLIN) == 0) break;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, std::min(sizeof buf, want - out.size()));
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace platform
