/*
 * Collects output in memory and hands it to the descriptor in large pieces; a failed write sticks
 * until create starts a new file.
 */
#include "postproc/nc_file.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace post {
namespace {
constexpr size_t buffer_limit = 1 << 16;
}

NcFile::~NcFile() { close(); }

bool NcFile::create(const std::string& path) {
  close();
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  failed_ = false;
  buffer_.clear();
  return fd_ >= 0;
}

bool NcFile::flush() {
  size_t put = 0;
  while (!failed_ && put < buffer_.size()) {
    // The system may take only part of the bytes, so the loop continues from put.
    ssize_t n = ::write(fd_, buffer_.data() + put, buffer_.size() - put);
    if (n <= 0) failed_ = true;
    else put += static_cast<size_t>(n);
  }
  buffer_.clear();
  return !failed_;
}

bool NcFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return buffer_.size() < buffer_limit || flush();
}

bool NcFile::close() {
  if (fd_ < 0) return true;
  bool ok = flush();
  // The descriptor is closed even when the flush failed.
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  return ok;
}

}  // namespace post
