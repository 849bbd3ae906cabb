#pragma once
// Writing files so that a failure loses nothing already stored. A whole file is written to a
// fresh file beside its target, which takes the target's name only once every byte reached the
// disk: a folder that cannot be written, a full disk or a failed write leave the earlier file as
// it was. Appends add to the end of a file and never touch what it holds.
//
// The stand-in's disk: when the variable `disk_space_variable` holds a number, each file written
// here may hold at most that many bytes; a write past it stores what fits and fails as on a full
// disk (ENOSPC). The variable, not a variable of this library, carries it, so every library of
// the process that writes through here sees the same disk.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* disk_space_variable = "PLATFORM_DISK_SPACE";

// The room a file has on the stand-in's disk; none when the real disk's limits are the only ones.
std::optional<uint64_t> simulated_disk_space();

class ReplacingFile {
 public:
  // Makes the fresh file beside `path` (a link is followed to the file it names). ok() is false
  // when it cannot be made.
  explicit ReplacingFile(const std::string& path);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Without a commit the fresh file is removed and the target stays as it was.
  ~ReplacingFile();

  bool ok() const { return fd_ >= 0 && !failed_; }
  // Appends `size` bytes. False when not all were written; every later write and the commit fail.
  bool write(const void* data, size_t size);
  bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
  // Puts the written bytes on the disk and gives the fresh file the target's name (and an
  // existing target's mode). True when the target now holds exactly the bytes written.
  bool commit();

 private:
  void discard();

  std::string target_, fresh_;
  int fd_ = -1;
  uint64_t written_ = 0;
  bool failed_ = false;
};

// Appends `bytes` to the file at `path`, making it when it is missing. True when every byte was
// written.
bool append_to_file(const std::string& path, std::string_view bytes);

}  // namespace platform
