#pragma once
// What the serial line handler needs of the worker around it: the millisecond clock, sleeping,
// the stop request and reporting; and the error it throws when a transfer fails.
#include <cstdint>

namespace transmit {

// A transfer error: a driver result code or one of the codes below.
struct TransferError {
  int code;
};
inline constexpr int kTimeoutError = 4;        // the control fell silent during a reception
inline constexpr int kLinesDroppedError = 69;  // CTS or DSR dropped while sending
inline constexpr int kFileError = 76;          // a file to send cannot be opened or read

namespace line_report {
inline constexpr int RPT_SEND_START = 1054;
inline constexpr int RPT_SEND_END = 1055;
inline constexpr int RPT_SEND_PREPARE = 1057;
inline constexpr int RPT_RECEIVING = 1063;
}  // namespace line_report

class LineHost {
 public:
  virtual ~LineHost() = default;
  // A 64-bit steady millisecond clock.
  virtual std::uint64_t NowMs() = 0;
  // Sleeps `ms` milliseconds; 0 gives up the processor for about a millisecond.
  virtual void Sleep(std::uint32_t ms) = 0;
  // Throws the worker's stop exception (never a TransferError) when the worker is told to stop.
  virtual void CheckStop() = 0;
  // One report to the main program; `text` may be null.
  virtual void Report(int code, int value, const char* text) = 0;

  void SleepChecked(std::uint32_t ms) {
    CheckStop();
    Sleep(ms);
  }
};

}  // namespace transmit
