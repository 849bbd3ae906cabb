#include "transmit/ini_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "transmit/assertion.hpp"

namespace transmit {

static bool is_section_line(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool IniFile::Open(const char* path) {
  Close();
  file_ = std::fopen(path, "rb");
  if (!file_ && errno == ENOENT) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    file_ = std::fopen(path, "rb");
  }
  if (!file_) {
    ReportAssertion("LIBRERIE\\INIFILE", 19);
    return false;
  }
  return true;
}

void IniFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool IniFile::Lookup(const char* section, const char* key, Stringa& value) {
  if (!file_) return false;
  std::rewind(file_);
  reader_.Reset(file_);
  std::string line;
  bool in_section = false;
  const std::string_view wanted_section(section), wanted_key(key);
  while (reader_.Next(max_line, line)) {
    if (!in_section) {
      in_section = is_section_line(line) && std::string_view(line).substr(1, line.size() - 2) == wanted_section;
      continue;
    }
    if (is_section_line(line)) return false;
    size_t eq = line.find('=');
    if (eq != std::string::npos && std::string_view(line).substr(0, eq) == wanted_key) {
      value = Stringa(std::string_view(line).substr(eq + 1));
      return true;
    }
  }
  return false;
}

}  // namespace transmit
