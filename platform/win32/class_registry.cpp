/*
 * Maps a class id to a server command line kept in a small text file, one word per line. Lookup
 * checks the folder, then the opened file, before using its words. Registration writes the same
 * format and sets mode 0600, which the lookup's mode test accepts.
 */
#include "platform/win32/class_registry.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/win32/ipc_dir.hpp"

namespace platform {
namespace {

// True when the file open on `fd` is a regular file of this user that only this user can change.
bool entry_is_private(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

std::optional<std::string> read_entry(const std::string& path) {
  // A link as the last part of the path makes the open fail. Owner and mode are then checked on
  // the descriptor, so the file checked is the very file that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  bool good = entry_is_private(fd);
  for (ssize_t n; good && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, size_t(n));
    good = text.size() <= 65536;
  }
  ::close(fd);
  if (!good) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> registered_server(const Guid& clsid) {
  const char* dir = std::getenv(classes_dir_variable);
  if (!dir || !*dir || !is_private_directory(dir)) return std::nullopt;
  const std::optional<std::string> text = read_entry(std::string(dir) + "/" + clsid.text());
  if (!text) return std::nullopt;
  std::vector<std::string> command;
  for (size_t at = 0; at < text->size();) {
    size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    command.push_back(text->substr(at, end - at));
    // Steps over the newline: a file of two lines gives two words, with no empty word after the
    // last newline.
    at = end + 1;
  }
  if (command.empty() || command.front().empty()) return std::nullopt;
  return command;
}

bool register_server(const std::string& dir, const Guid& clsid, const std::vector<std::string>& command) {
  if (!ipc_create_directory(dir) || command.empty()) return false;
  std::string text;
  for (const std::string& word : command) {
    // A newline inside a word would split it in two when read back.
    if (word.find('\n') != std::string::npos) return false;
    text += word + "\n";
  }
  const std::string path = dir + "/" + clsid.text();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out.good() && ::chmod(path.c_str(), 0600) == 0;
}

}  // namespace platform
