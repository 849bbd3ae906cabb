#pragma once
// Named mutex: an exclusive flock on "<ipc folder>/<name>". The main program creates the file;
// workers only open it. The kernel drops the lock when its holder dies, as with an abandoned mutex.
#include <cstdint>
#include <string>

#include "platform/win32/ipc_clock.hpp"

namespace platform {

class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;

  // Opens an existing mutex. Missing, or owned by another user: the result is not valid.
  static NamedMutex open(const std::string& name);
  // Creates the lock file (mode 0600) when missing. True when it exists afterwards.
  static bool create(const std::string& name);

  bool valid() const { return fd_ >= 0; }
  // Tries to take the lock for at most `timeout_ms`, every 10 ms. False when invalid or timed out.
  bool wait(uint32_t timeout_ms, Clock& clock);
  // Releases the lock when this object holds it.
  void release();
  void close();

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace platform
