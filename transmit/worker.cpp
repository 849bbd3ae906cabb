/*
 * Sends reports to a notify window and a mailslot, and polls a semaphore for a stop, which
 * CheckStop turns into a thrown StopRequest.
 */
#include "transmit/worker.hpp"

#include "platform/win32/ipc_window.hpp"
#include "transmit/assertion.hpp"

namespace transmit {

void Worker::OpenReportChannels() {
  mailslot_.Open(report_mailslot_name, MailSlot::client);
  report_lock_ = platform::NamedMutex::open(report_mutex_name);
}

platform::NamedSemaphore OpenNamedSemaphore(const char* name) { return platform::NamedSemaphore::open(name); }

bool Worker::OpenStopSemaphore() {
  stop_ = OpenNamedSemaphore(stop_semaphore_name);
  return stop_.valid();
}

void Worker::CloseAll() {
  stop_.close();
  report_lock_.close();
  mailslot_.Close();
}

void Worker::Report(int code, int value, const char* text) {
  const bool locked = report_lock_.wait(1000, clock_);
  if (!locked) ReportAssertion(worker_source, 52);
  if (text) mailslot_.Write(text);
  // Posted after the write, so that any text is already in the mailslot when the window handles
  // the message.
  if (notify_window != 0) platform::post_message(notify_window, static_cast<uint32_t>(code), line_id, value);
  // After a failed wait the mutex is not ours to release.
  if (locked) report_lock_.release();
}

bool Worker::StopRequested() { return stop_.try_wait(); }

void Worker::CheckStop() {
  if (StopRequested()) throw StopRequest{};
}

void Worker::SleepChecked(uint32_t ms) {
  CheckStop();
  // A stop signalled during the sleep is noticed at the next check.
  clock_.sleep_ms(ms);
}

}  // namespace transmit
