/*
 * Copies a file through a temporary neighbour that takes the target's name only when each step has
 * succeeded.
 */
#include "postproc/file_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "postproc/file_io.hpp"

namespace post {
namespace {

// Comparing device and inode also finds links to one file. A target that does not exist yet counts
// as different.
bool same_file(const std::string& source, const std::string& target) {
  struct stat a {}, b {};
  if (source == target) return true;
  return stat(source.c_str(), &a) == 0 && stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool copy_bytes(int from, int to) {
  std::vector<char> buffer(1 << 16);
  while (true) {
    const ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(to, std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
  }
}

}  // namespace

CopyResult copy_file_whole(const std::string& source, const std::string& target) {
  if (same_file(source, target)) return CopyResult::same_file;
  const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return CopyResult::failed;
  // Being in the target's folder keeps the rename within one file system, where it replaces the
  // target in one step.
  std::string temp = target + ".XXXXXX";
  const int to = mkstemp(temp.data());
  if (to < 0) {
    close(from);
    return CopyResult::failed;
  }
  bool ok = copy_bytes(from, to);
  close(from);
  // The copy gets the permissions of a file the user creates (mkstemp makes it private).
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives the
  // copy mode 0644.
  umask(mask);
  ok = fchmod(to, 0666 & ~mask) == 0 && ok;
  ok = close(to) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok ? CopyResult::copied : CopyResult::failed;
}

}  // namespace post
