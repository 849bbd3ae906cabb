#pragma once
// The NC output file: binary, written through a buffer. Failures are reported by write and close,
// never hidden.
#include <string>
#include <string_view>
#include <vector>

namespace post {

class NcFile {
 public:
  NcFile() = default;
  NcFile(const NcFile&) = delete;
  NcFile& operator=(const NcFile&) = delete;
  ~NcFile();

  // Creates `path` anew (truncated; mode 0666 filtered by the umask). False when it cannot be.
  bool create(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // Appends bytes; false when they could not be written (the file then stays failed).
  bool write(std::string_view bytes);
  // Writes what is buffered and closes; false when anything was lost.
  bool close();

 private:
  bool flush();
  int fd_ = -1;
  bool failed_ = false;
  std::vector<char> buffer_;
};

}  // namespace post
