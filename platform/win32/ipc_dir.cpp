/*
 * Derives the names of IPC objects from a folder given in the environment and checks who owns
 * folders, descriptors and sockets. Object paths come out empty unless that folder is private, and
 * the socket check refuses an empty path. Semaphore names carry the user id and a hash of the
 * folder instead, which keeps the names of different folders apart.
 */
#include "platform/win32/ipc_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string ipc_directory() {
  const char* dir = std::getenv(ipc_dir_variable);
  return dir ? std::string(dir) : std::string();
}

bool is_private_directory(const std::string& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  // No group or other bit may be set: 0700 passes, 0750 does not.
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string ipc_object_path(std::string_view name) {
  std::string dir = ipc_directory();
  if (dir.empty() || !is_private_directory(dir)) return {};
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir + "/" + std::string(name);
}

bool ipc_owned_by_me(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid();
}

bool ipc_socket_owned_by_me(const std::string& path) {
  struct stat st {};
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

std::string ipc_semaphore_name(std::string_view name) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the folder
  for (unsigned char c : ipc_directory()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "/veldo-%u-%016llx-", static_cast<unsigned>(geteuid()),
                static_cast<unsigned long long>(hash));
  return prefix + std::string(name);
}

bool ipc_create_directory(const std::string& path) {
  // An entry that already exists passes here and is examined next, since it may be a file or
  // belong to another user. The user's own folder is then tightened, for example from 0755 to
  // 0700.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  return chmod(path.c_str(), 0700) == 0;
}

}  // namespace platform
