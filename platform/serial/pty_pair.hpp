#pragma once
// A pseudo-terminal pair: the slave is the device a serial driver opens, the master plays the
// peer at the other end of the line (the machine control, in the worker's tests).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class PtyPair {
 public:
  PtyPair();  // check ok() afterwards
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  int master_fd() const { return master_; }
  const std::string& slave_path() const { return slave_path_; }

  // Writes every byte to the line; false on an error.
  bool write(std::string_view bytes);
  // Reads from the line until `want` bytes came or nothing came for `quiet_ms`.
  std::string read(std::size_t want, int quiet_ms);

 private:
  int master_ = -1;
  std::string slave_path_;
};

}  // namespace platform
