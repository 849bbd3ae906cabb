/*
 * Loops over write and read, since one call may move fewer bytes than asked.
 */
#include "postproc/file_io.hpp"

#include <unistd.h>

namespace post {

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    // A result of 0 also ends the loop, which could otherwise repeat forever.
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool read_up_to(int fd, size_t max, std::string& out) {
  std::string got(max, '\0');
  size_t n = 0;
  while (n < got.size()) {
    const ssize_t r = read(fd, got.data() + n, got.size() - n);
    if (r < 0) return false;
    if (r == 0) break;
    n += static_cast<size_t>(r);
  }
  got.resize(n);
  // Assigned only on success, so a read error leaves `out` as it was.
  out = std::move(got);
  return true;
}

}  // namespace post
