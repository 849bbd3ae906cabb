#pragma once
// The DNC main program as the worker sees it: it owns the IPC folder with the mailslot, the report
// lock, its window's socket and the stop semaphore, writes the machine's settings, starts VELDO and
// collects what VELDO reports. VELDO's port COM1 is the slave of a pseudo-terminal whose master
// plays the machine control, and its drive C: is a folder of the test ("C:\NC\" the search root,
// "C:\UP\" the upload folder).
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/serial/pty_pair.hpp"
#include "platform/win32/ipc_mailslot.hpp"
#include "platform/win32/ipc_semaphore.hpp"
#include "platform/win32/ipc_window.hpp"
#include "transmit/tests/support/temp_folder.hpp"

namespace transmit::testing {

struct StandInOptions {
  bool mailslot = true;
  bool report_lock = true;
  bool stop_semaphore = true;
};

class DncStandIn {
 public:
  static constexpr uint32_t window = 1234;

  explicit DncStandIn(StandInOptions options = {});
  ~DncStandIn();

  // The worker's current folder and the folder of the message log.
  const std::string& WorkFolder() const { return work_.path; }
  std::string WorkFile(const std::string& name) const { return work_ / name; }
  const std::string& IpcFolder() const { return ipc_.path; }
  std::string MessageLogPath() const { return work_ / "messages.log"; }
  std::vector<std::string> Messages() const;

  // Writes "<machine>.TRX" in the work folder.
  void WriteSettings(const std::string& machine, const std::string& text) const;
  // Settings of a line on COM1 at 115200 baud searching "C:\NC\" and storing into "C:\UP\", with
  // extra lines for those two sections; other sections can follow.
  static std::string LineSettings(const std::string& serial_extra = "", const std::string& remote_extra = "");

  // The folder that stands for drive C:, and a file in it ("NC/P1.NC").
  const std::string& Drive() const { return drive_.path; }
  std::string DriveFile(const std::string& name) const { return drive_ / name; }
  // The machine control's end of the line.
  platform::PtyPair& Control() { return pty_; }

  // Starts VELDO with these arguments (each one argv entry) and extra environment.
  bool Start(const std::vector<std::string>& args,
             const std::vector<std::pair<std::string, std::string>>& env = {});
  // The next report, waiting at most `timeout_ms`; every report received is kept in Reports().
  std::optional<platform::WindowMessage> NextReport(int timeout_ms);
  // Waits for a report of `code`; the ones before it are kept too.
  std::optional<platform::WindowMessage> WaitReport(uint32_t code, int timeout_ms);
  const std::vector<platform::WindowMessage>& Reports() const { return reports_; }
  // The mailslot texts received so far (waiting up to `timeout_ms` for more), without their NUL.
  std::vector<std::string> Texts(int timeout_ms = 0);

  // Signals the stop semaphore once.
  void SignalStop();
  // Waits for the worker to end: its exit status, or none after `timeout_ms`.
  std::optional<int> WaitExit(int timeout_ms);
  // Signals the stop and waits.
  std::optional<int> Stop(int timeout_ms = 10000);

 private:
  ScratchFolder work_;
  ScratchFolder ipc_;
  ScratchFolder drive_;
  platform::PtyPair pty_;
  platform::MailslotServer mailslot_;
  platform::WindowMessageQueue queue_;
  platform::NamedSemaphore stop_;
  pid_t pid_ = -1;
  std::vector<platform::WindowMessage> reports_;
  std::vector<std::string> texts_;
};

// The VELDO program of this build.
std::string VeldoProgram();

}  // namespace transmit::testing
