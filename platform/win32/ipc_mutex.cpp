/*
 * Excludes processes from one another through an exclusive flock on a file in the private folder.
 * create only makes the file, open yields an object that owns a descriptor on it, and wait and
 * release lock and unlock that descriptor. held_ and the descriptor move together, so a moved-from
 * object neither unlocks nor closes anything.
 */
#include "platform/win32/ipc_mutex.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/win32/ipc_dir.hpp"

namespace platform {

NamedMutex::~NamedMutex() { close(); }

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, false)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

NamedMutex NamedMutex::open(const std::string& name) {
  NamedMutex m;
  std::string path = ipc_object_path(name);
  if (path.empty()) return m;
  // Without O_CREAT a missing file stays missing and the result is invalid; O_NOFOLLOW makes a
  // symbolic link at this name fail too.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return m;
  if (!ipc_owned_by_me(fd)) {
    ::close(fd);
    return m;
  }
  m.fd_ = fd;
  return m;
}

bool NamedMutex::create(const std::string& name) {
  std::string path = ipc_object_path(name);
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool mine = ipc_owned_by_me(fd);
  ::close(fd);
  return mine;
}

bool NamedMutex::wait(uint32_t timeout_ms, Clock& clock) {
  if (fd_ < 0) return false;
  const uint64_t start = clock.now_ms();
  for (;;) {
    // The lock is tried before the time is checked, so a timeout of 0 still makes one attempt.
    // With 25 ms and exact sleeps the attempts fall at 0, 10, 20 and 30 ms.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return true;
    }
    // Only a lock held elsewhere or an interrupting signal is worth another try; other errors end
    // the wait at once.
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (clock.now_ms() - start >= timeout_ms) return false;
    clock.sleep_ms(10);
  }
}

void NamedMutex::release() {
  if (fd_ >= 0 && held_) flock(fd_, LOCK_UN);
  held_ = false;
}

void NamedMutex::close() {
  // Unlocking needs the descriptor, so it comes before the close.
  release();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
