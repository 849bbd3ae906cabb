/*
 * Wraps a named POSIX semaphore whose name is particular to the user and the folder. create starts
 * a fresh one, open joins an existing one after checking the owner of its backing file, and both
 * return an invalid object on failure. On such an object try_wait gives false, and post and close
 * do nothing.
 */
#include "platform/win32/ipc_semaphore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/win32/ipc_dir.hpp"

namespace platform {

// Where the C library keeps a named semaphore, so its owner can be checked before use.
static std::string backing_file(const std::string& posix_name) { return "/dev/shm/sem." + posix_name.substr(1); }

NamedSemaphore::~NamedSemaphore() { close(); }

NamedSemaphore::NamedSemaphore(NamedSemaphore&& other) noexcept : sem_(std::exchange(other.sem_, nullptr)) {}

NamedSemaphore& NamedSemaphore::operator=(NamedSemaphore&& other) noexcept {
  if (this != &other) {
    close();
    sem_ = std::exchange(other.sem_, nullptr);
  }
  return *this;
}

NamedSemaphore NamedSemaphore::open(const std::string& name) {
  NamedSemaphore s;
  // Without a folder there is no name to agree on, so the semaphore counts as missing.
  if (ipc_directory().empty()) return s;
  const std::string posix_name = ipc_semaphore_name(name);
  // This descriptor serves only to learn the owner; sem_open makes its own access to the
  // semaphore.
  int fd = ::open(backing_file(posix_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return s;
  bool mine = ipc_owned_by_me(fd);
  ::close(fd);
  if (!mine) return s;
  sem_t* sem = sem_open(posix_name.c_str(), 0);
  if (sem != SEM_FAILED) s.sem_ = sem;
  return s;
}

NamedSemaphore NamedSemaphore::create(const std::string& name) {
  NamedSemaphore s;
  if (ipc_directory().empty()) return s;
  const std::string posix_name = ipc_semaphore_name(name);
  // Processes that still have the old semaphore open keep it, apart from the new one. Removing the
  // name first also lets O_EXCL succeed, which ensures that the count starts at 0 and is not an
  // inherited one.
  sem_unlink(posix_name.c_str());
  sem_t* sem = sem_open(posix_name.c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (sem != SEM_FAILED) s.sem_ = sem;
  return s;
}

void NamedSemaphore::remove(const std::string& name) { sem_unlink(ipc_semaphore_name(name).c_str()); }

bool NamedSemaphore::try_wait() {
  if (!sem_) return false;
  // A signal only repeats the attempt; a count of 0 ends it with false.
  while (sem_trywait(sem_) != 0)
    if (errno != EINTR) return false;
  return true;
}

void NamedSemaphore::post() {
  if (sem_) sem_post(sem_);
}

void NamedSemaphore::close() {
  // This ends the use by this object only: the name and its count last until remove or the next
  // create.
  if (sem_) sem_close(sem_);
  sem_ = nullptr;
}

}  // namespace platform
