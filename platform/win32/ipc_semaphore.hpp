#pragma once
// Named semaphore: a POSIX named semaphore under the per-user name of ipc_semaphore_name. Workers
// only open it; the main program creates it (mode 0600, value 0) and posts once per worker to stop.
#include <semaphore.h>

#include <string>

namespace platform {

class NamedSemaphore {
 public:
  NamedSemaphore() = default;
  ~NamedSemaphore();
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;
  NamedSemaphore(NamedSemaphore&& other) noexcept;
  NamedSemaphore& operator=(NamedSemaphore&& other) noexcept;

  // Opens an existing semaphore; missing or owned by another user gives an invalid object.
  static NamedSemaphore open(const std::string& name);
  // Creates it anew with value 0 (an old one of the same name is removed first).
  static NamedSemaphore create(const std::string& name);
  static void remove(const std::string& name);

  bool valid() const { return sem_ != nullptr; }
  // A wait of 0 ms: true when the count was above 0 (it is decremented).
  bool try_wait();
  void post();
  void close();

 private:
  sem_t* sem_ = nullptr;
};

}  // namespace platform
