#include "platform/win32/file_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Writes all of `size` bytes at the end of a file that holds `held` bytes, within the
// stand-in's disk space. False (errno set) when not all were written.
bool write_all(int fd, const void* data, size_t size, uint64_t held) {
  size_t allowed = size;
  if (const std::optional<uint64_t> space = simulated_disk_space()) {
    const uint64_t room = *space > held ? *space - held : 0;
    if (room < size) allowed = size_t(room);
  }
  const char* bytes = static_cast<const char*>(data);
  for (size_t done = 0; done < allowed;) {
    const ssize_t n = ::write(fd, bytes + done, allowed - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  if (allowed < size) errno = ENOSPC;
  return allowed == size;
}

// The file a link names, so that replacing it keeps the link; the path itself for a new file.
std::string followed(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string fresh_name_beside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".new";
}

}  // namespace

std::optional<uint64_t> simulated_disk_space() {
  const char* text = std::getenv(disk_space_variable);
  if (!text || !*text) return std::nullopt;
  uint64_t bytes = 0;
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, bytes);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return bytes;
}

ReplacingFile::ReplacingFile(const std::string& path) : target_(followed(path)) {
  if (path.empty()) return;
  fresh_ = fresh_name_beside(target_);
  // Mode 0666 less the umask, as a new file gets; commit gives it an earlier file's mode.
  fd_ = ::open(fresh_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(fresh_.c_str());
  fd_ = -1;
}

bool ReplacingFile::write(const void* data, size_t size) {
  if (!ok()) return false;
  if (!write_all(fd_, data, size, written_)) failed_ = true;
  written_ += size;
  return !failed_;
}

bool ReplacingFile::commit() {
  if (!ok()) {
    discard();
    return false;
  }
  struct stat earlier {};
  if (::stat(target_.c_str(), &earlier) == 0) ::fchmod(fd_, earlier.st_mode & 07777);
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  const bool stored = synced && closed;
  if (stored && std::rename(fresh_.c_str(), target_.c_str()) == 0) return true;
  ::unlink(fresh_.c_str());
  return false;
}

bool append_to_file(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  const bool written = ::fstat(fd, &st) == 0 && write_all(fd, bytes.data(), bytes.size(), uint64_t(st.st_size));
  const bool closed = ::close(fd) == 0;
  return written && closed;
}

}  // namespace platform
