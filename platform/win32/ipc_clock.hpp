#pragma once
// The millisecond clock and Sleep of the worker's platform, behind one seam so that waits can run
// on virtual time in tests.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of a steady clock; 64 bits, so it never wraps.
  virtual uint64_t now_ms() = 0;
  // Sleeps `ms` milliseconds; 0 gives up the processor for about 1 ms.
  virtual void sleep_ms(uint32_t ms) = 0;
};

// The process's steady clock.
class SteadyClock final : public Clock {
 public:
  uint64_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
};

// A clock that stands still until something sleeps; each sleep advances it by the time asked
// (at least 1 ms).
class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint64_t start_ms = 0) : now_(start_ms) {}
  uint64_t now_ms() override { return now_; }
  void sleep_ms(uint32_t ms) override { now_ += ms == 0 ? 1 : ms; }
  void advance(uint64_t ms) { now_ += ms; }

 private:
  uint64_t now_;
};

}  // namespace platform
