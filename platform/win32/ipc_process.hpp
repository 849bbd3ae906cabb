#pragma once
// Starting other programs: a child process with its own argument list, folder and environment
// additions (no shell, so no text is ever split or interpreted), and the launcher that starts a
// program on a file without waiting.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ChildProcess {
  std::string program;                                      // path, or a name searched in PATH
  std::vector<std::string> args;                            // argv[1..]
  std::string working_dir;                                  // "" = the caller's
  std::vector<std::pair<std::string, std::string>> env;     // set or replaced in the child (last wins)
  std::vector<std::pair<int, int>> handed_fds = {};         // (descriptor here, its number in the child)
};

// Starts the process; its id, or -1 when it could not be started.
pid_t start_process(const ChildProcess& child);

// Waits at most `timeout_ms` (negative: for ever) for the child to end. Its exit status (128 +
// signal number when killed), or none when it still runs.
std::optional<int> wait_process(pid_t pid, int timeout_ms);

// Starts `program` with the one argument `file`, without waiting.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Non-zero when the program started.
  virtual int start(const std::string& program, const std::string& file) = 0;
};

// The real launcher: PATH search, no shell; children that have ended are reaped on each call.
class SpawnLauncher final : public ProcessLauncher {
 public:
  int start(const std::string& program, const std::string& file) override;

 private:
  std::vector<pid_t> children_;
};

// A launcher for tests: records each start and runs an optional action in its place.
class RecordingLauncher final : public ProcessLauncher {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> argv;  // {program, file}
  };
  using Action = std::function<void(const std::string& program, const std::string& file)>;

  explicit RecordingLauncher(int result = 1, Action action = {}) : result_(result), action_(std::move(action)) {}
  int start(const std::string& program, const std::string& file) override {
    starts.push_back({program, {program, file}});
    if (action_) action_(program, file);
    return result_;
  }

  std::vector<Start> starts;

 private:
  int result_;
  Action action_;
};

}  // namespace platform
