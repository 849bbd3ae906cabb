/*
 * Moves event text between its place in a machine file and the form an editor uses. Reading,
 * splitting into lines and joining with CR LF lead one way; stored_event_text and
 * write_stored_event_text lead back. File access uses explicit offsets, so the bytes before the
 * event text are not touched.
 */
#include "postproc/event_text_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "postproc/machine_file_layout.hpp"

namespace post {

bool read_stored_event_text(const std::string& path, std::string& stored) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text(event_text_size, '\0');
  size_t got = 0;
  bool ok = true;
  while (got < text.size()) {
    const ssize_t n = pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(event_text_offset + got));
    if (n < 0) ok = false;
    // End of file is no error: a file that ends before the event text gives an empty text and
    // true.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (!ok) return false;
  text.resize(got);
  stored = std::move(text);
  return true;
}

std::vector<std::string_view> event_text_lines(std::string_view stored) {
  std::vector<std::string_view> lines;
  // Empty lines count: "A", NUL, NUL, "B" gives "A", "" and "B".
  for (size_t pos = 0; pos < stored.size();) {
    size_t end = stored.find('\0', pos);
    if (end == std::string_view::npos) end = stored.size();
    lines.push_back(stored.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::string editor_text(std::string_view stored) {
  std::string out;
  for (std::string_view line : event_text_lines(stored)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool stored_event_text(std::string_view edited, size_t limit, std::string& stored) {
  std::string out;
  for (size_t pos = 0; pos < edited.size();) {
    size_t end = edited.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = edited.size();
    // The 1 is the closing NUL. "AB", CR LF, "C" needs 3 + 2 = 5 bytes, so a limit of 5 accepts it
    // and 4 refuses it.
    if (out.size() + (end - pos) + 1 > limit) return false;
    out.append(edited.substr(pos, end - pos));
    out.push_back('\0');
    // One line end: CR LF, CR or LF.
    if (end < edited.size() && edited[end] == '\r' && end + 1 < edited.size() && edited[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  stored = std::move(out);
  return true;
}

bool write_stored_event_text(const std::string& path, std::string_view stored) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t put = 0; ok && put < stored.size();) {
    const ssize_t n = pwrite(fd, stored.data() + put, stored.size() - put, static_cast<off_t>(event_text_offset + put));
    if (n <= 0) ok = false;
    else put += static_cast<size_t>(n);
  }
  // Cuts off the rest of a longer old text, and only after all new bytes are written.
  ok = ok && ftruncate(fd, static_cast<off_t>(event_text_offset + stored.size())) == 0;
  ok = close(fd) == 0 && ok;
  return ok;
}

}  // namespace post
