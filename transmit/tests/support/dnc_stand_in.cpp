#include "transmit/tests/support/dnc_stand_in.hpp"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/win32/ipc_dir.hpp"
#include "platform/win32/ipc_mutex.hpp"
#include "platform/win32/ipc_process.hpp"
#include "transmit/assertion.hpp"
#include "transmit/worker.hpp"

namespace transmit::testing {

std::string VeldoProgram() { return std::string(CARVEX_BINARY_DIR) + "/bin/VELDO"; }

DncStandIn::DncStandIn(StandInOptions options) {
  platform::ipc_create_directory(ipc_.path);
  setenv(platform::ipc_dir_variable, ipc_.path.c_str(), 1);
  if (options.mailslot) mailslot_.create(report_mailslot_name);
  if (options.report_lock) platform::NamedMutex::create(report_mutex_name);
  if (options.stop_semaphore) stop_ = platform::NamedSemaphore::create(stop_semaphore_name);
  queue_.create(window);
  std::filesystem::create_directories(drive_ / "NC");
  std::filesystem::create_directories(drive_ / "UP");
}

std::string DncStandIn::LineSettings(const std::string& serial_extra, const std::string& remote_extra) {
  return "[TRASMISSIONE SERIALE]\r\nporta=COM1\r\nbaud=115200\r\n" + serial_extra +
         "[REMOTO]\r\ndir. inizio ricerca=C:\\NC\\\r\ndir. scarico=C:\\UP\\\r\n" + remote_extra;
}

// A child that is still running is killed and then waited for, so a failed test leaves no process
// or zombie behind. After a successful WaitExit pid_ is -1 and this step is skipped.
DncStandIn::~DncStandIn() {
  if (pid_ > 0 && !platform::wait_process(pid_, 0)) {
    kill(pid_, SIGKILL);
    platform::wait_process(pid_, -1);
  }
  stop_.close();
  platform::NamedSemaphore::remove(stop_semaphore_name);
  mailslot_.close();
  queue_.close();
  unsetenv(platform::ipc_dir_variable);
}

std::vector<std::string> DncStandIn::Messages() const { return FileLines(MessageLogPath()); }

void DncStandIn::WriteSettings(const std::string& machine, const std::string& text) const {
  WriteFile(WorkFile(machine + ".TRX"), text);
}

bool DncStandIn::Start(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  platform::ChildProcess child{VeldoProgram(), args, work_.path,
                             {{platform::ipc_dir_variable, ipc_.path},
                              {message_log_variable, MessageLogPath()},
                              {"VELDO_PORT_0", pty_.slave_path()},
                              {"VELDO_DRIVE_C", drive_.path}}};
  child.env.insert(child.env.end(), env.begin(), env.end());
  pid_ = platform::start_process(child);
  return pid_ > 0;
}

std::optional<platform::WindowMessage> DncStandIn::NextReport(int timeout_ms) {
  auto msg = queue_.receive(timeout_ms);
  if (msg) reports_.push_back(*msg);
  return msg;
}

// The time-out starts anew with each report, so the whole wait can last longer than timeout_ms
// while other reports keep coming.
std::optional<platform::WindowMessage> DncStandIn::WaitReport(uint32_t code, int timeout_ms) {
  for (;;) {
    auto msg = NextReport(timeout_ms);
    if (!msg || msg->code == code) return msg;
  }
}

// Returns the texts since construction, not just the new ones. The time-out applies to each
// receive, so the call ends after the first quiet spell of that length.
std::vector<std::string> DncStandIn::Texts(int timeout_ms) {
  while (auto text = mailslot_.receive(timeout_ms)) {
    std::string t = *text;
    if (!t.empty() && t.back() == '\0') t.pop_back();
    texts_.push_back(t);
  }
  return texts_;
}

void DncStandIn::SignalStop() { stop_.post(); }

std::optional<int> DncStandIn::WaitExit(int timeout_ms) {
  if (pid_ <= 0) return std::nullopt;
  auto status = platform::wait_process(pid_, timeout_ms);
  // Forgets the process once its status is taken: the system may give the id to another process,
  // which the destructor must not kill.
  if (status) pid_ = -1;
  return status;
}

std::optional<int> DncStandIn::Stop(int timeout_ms) {
  SignalStop();
  return WaitExit(timeout_ms);
}

}  // namespace transmit::testing
