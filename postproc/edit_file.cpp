/*
 * Keeps the text handed to an outside editor in a private folder from create through read to
 * remove.
 */
#include "postproc/edit_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "platform/win32/temp_folder.hpp"
#include "postproc/file_io.hpp"

namespace post {

bool EditFile::create(std::string_view text) {
  folder_ = platform::make_private_folder("post-");
  if (folder_.empty()) return false;
  path_ = folder_ + "/POST.";
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && write_all(fd, text);
  if (fd >= 0) ok = close(fd) == 0 && ok;
  if (!ok) remove();
  return ok;
}

bool EditFile::read(std::string& text, size_t max, bool& whole) const {
  const int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::string got;
  // Asking for one byte more than allowed reveals a longer file: with max 10, 11 bytes read means
  // `whole` is false and the text is cut to 10.
  const bool ok = read_up_to(fd, max + 1, got);
  close(fd);
  if (!ok) return false;
  whole = got.size() <= max;
  if (!whole) got.resize(max);
  text = std::move(got);
  return true;
}

// The file goes first because rmdir takes only an empty folder. Clearing the names makes a second
// call harmless.
void EditFile::remove() {
  if (!path_.empty()) unlink(path_.c_str());
  if (!folder_.empty()) rmdir(folder_.c_str());
  path_.clear();
  folder_.clear();
}

}  // namespace post
