#pragma once
// The worker's process-wide state and its reporting: the notify window and line id of every report,
// the report channel and lock, the stop semaphore, and the clock all waits run on.
#include <cstdint>

#include "platform/win32/ipc_clock.hpp"
#include "platform/win32/ipc_mutex.hpp"
#include "platform/win32/ipc_semaphore.hpp"
#include "transmit/mail_slot.hpp"
#include "transmit/reports.hpp"

namespace transmit {

inline constexpr const char* report_mailslot_name = "\\\\.\\mailslot\\ZEMO";
inline constexpr const char* report_mutex_name = "REPORTSEMPH";
inline constexpr const char* stop_semaphore_name = "ESCSEMPH";
inline constexpr const char* worker_source = "CTXRX\\VELDO";

// Opens the named semaphore `name` (never created); invalid when missing or not this user's.
platform::NamedSemaphore OpenNamedSemaphore(const char* name);

class Worker {
 public:
  explicit Worker(platform::Clock& clock) : clock_(clock) {}
  virtual ~Worker() = default;

  uint32_t notify_window = 0;  // 0 = none
  int line_id = 0;
  int archive = 0;             // non-zero: program searches look into archive headers
  bool test = false;

  platform::Clock& Clock() { return clock_; }

  // Opens the mailslot for writing and the report mutex; missing ones stay invalid.
  void OpenReportChannels();
  // Opens the stop semaphore; false when it is missing.
  bool OpenStopSemaphore();
  void CloseAll();

  // One report: under the report mutex (at most 1000 ms; a failed wait is assertion 52 and the
  // report goes on), the text into the mailslot, then the message posted to the notify window.
  virtual void Report(int code, int value, const char* text);
  void Report(int code, int value = 0) { Report(code, value, nullptr); }
  // True when the stop semaphore is signalled; the signal is taken (one signal, one stop).
  bool StopRequested();
  // Throws StopRequest when StopRequested().
  virtual void CheckStop();
  // CheckStop, then sleeps `ms`.
  void SleepChecked(uint32_t ms);

 private:
  platform::Clock& clock_;
  MailSlot mailslot_;
  platform::NamedMutex report_lock_;
  platform::NamedSemaphore stop_;
};

}  // namespace transmit
