/*
 * Starts children with posix_spawnp and collects their status with waitpid. start_process prepares
 * the argument and environment arrays, and wait_process turns the raw status into one number.
 * SpawnLauncher keeps the ids of the children it started, because each must be waited for once or
 * it stays a zombie.
 */
#include "platform/win32/ipc_process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// Inherited entries come first, without those the child sets, then the child's own. With A=1 and
// B=2 here and A=3, A=4 in child.env, the result is B=2, A=4.
std::vector<std::string> child_environment(const ChildProcess& child) {
  auto set_by_child = [&](const std::string& key) {
    return std::any_of(child.env.begin(), child.env.end(), [&](const auto& kv) { return kv.first == key; });
  };
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    if (!set_by_child(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  // A key given twice takes its last value.
  for (size_t i = 0; i < child.env.size(); ++i) {
    const auto& key = child.env[i].first;
    bool later = std::any_of(child.env.begin() + static_cast<std::ptrdiff_t>(i) + 1, child.env.end(),
                             [&](const auto& kv) { return kv.first == key; });
    if (!later) env.push_back(key + "=" + child.env[i].second);
  }
  return env;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged until the
// spawn is done. The closing null marks the end of the array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// A normal exit with 3 gives 3; a child killed by signal 9 gives 137.
int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

pid_t start_process(const ChildProcess& child) {
  std::vector<std::string> argv_texts{child.program};
  argv_texts.insert(argv_texts.end(), child.args.begin(), child.args.end());
  std::vector<std::string> env_texts = child_environment(child);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder happens in the child alone, so the caller's folder is untouched.
  if (!child.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, child.working_dir.c_str());
  // The pairs are applied in order: after {5, 3}, a pair {3, 4} copies what was descriptor 5. The
  // copies stay open across the exec.
  for (const auto& [here, there] : child.handed_fds) posix_spawn_file_actions_adddup2(&actions, here, there);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, child.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly, and `pid` has no dependable value after a
  // failure.
  return rc == 0 ? pid : -1;
}

std::optional<int> wait_process(pid_t pid, int timeout_ms) {
  // Time is counted in steps of 5 ms, not measured. A timeout of 12 checks the child at 0, 5, 10
  // and 15 before giving up; a negative one blocks in waitpid and loops only after a signal.
  for (int waited = 0;; waited += 5) {
    int status = 0;
    pid_t r = waitpid(pid, &status, timeout_ms < 0 ? 0 : WNOHANG);
    if (r == pid) return decode_status(status);
    if (r < 0 && errno != EINTR) return -1;
    if (timeout_ms >= 0 && waited >= timeout_ms) return std::nullopt;
    if (r == 0) {
      timespec ts{0, 5 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
  }
}

int SpawnLauncher::start(const std::string& program, const std::string& file) {
  // Zero means the child still runs. An ended child is reaped by this very call, and an id that
  // can no longer be waited for gives -1; both leave the list.
  std::erase_if(children_, [](pid_t child) {
    int status;
    return waitpid(child, &status, WNOHANG) != 0;
  });
  pid_t pid = start_process({program, {file}, "", {}});
  if (pid < 0) return 0;
  children_.push_back(pid);
  return 1;
}

}  // namespace platform
