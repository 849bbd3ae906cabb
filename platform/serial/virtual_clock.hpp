#pragma once
// A millisecond clock that moves only when told to: the time base of scripted serial tests.
#include <cstdint>

namespace platform {

class VirtualClock {
 public:
  std::uint64_t now_ms() const { return now_ms_; }
  void advance(std::uint64_t ms) { now_ms_ += ms; }

 private:
  std::uint64_t now_ms_ = 0;
};

}  // namespace platform
