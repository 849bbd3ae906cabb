#pragma once
// What the serial line handler needs of the worker around it: the millisecond clock, sleeping,
// the stop request and reporting. The worker's own host is WorkerLineHost; tests use a virtual one.
#include <algorithm>
#include <cstdint>

namespace transmit {

// The longest a wait of the line handler sleeps between two looks at the stop request.
inline constexpr std::uint32_t stop_check_ms = 50;

class LineHost {
 public:
  virtual ~LineHost() = default;
  // A 64-bit steady millisecond clock.
  virtual std::uint64_t NowMs() = 0;
  // Sleeps `ms` milliseconds; 0 gives up the processor for about a millisecond.
  virtual void Sleep(std::uint32_t ms) = 0;
  // Throws StopRequest when the worker is told to stop.
  virtual void CheckStop() = 0;
  // One report to the main program; `text` may be null.
  virtual void Report(int code, int value, const char* text) = 0;

  // Sleeps `ms` milliseconds in slices of at most stop_check_ms, looking at the stop request
  // before each, so no wait holds a stop for longer.
  void SleepChecked(std::uint32_t ms) {
    for (;;) {
      CheckStop();
      const std::uint32_t slice = std::min(ms, stop_check_ms);
      Sleep(slice);
      if (ms <= slice) return;
      ms -= slice;
    }
  }
};

}  // namespace transmit
