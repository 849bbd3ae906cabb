#include "platform/host/outside_programs.hpp"

#include <signal.h>

#include "platform/host/host_session.hpp"

namespace host {
namespace {

// Runs the program for an `edit` answer and waits for it. False when it could not start; a
// program that did not end in time or failed is a script error.
bool run_edit(const std::string& program, const std::string& file, const ScriptStep& step) {
  platform::ChildProcess child{program, {file}, "", {}};
  if (!step.value.empty()) child.env.emplace_back(edit_script_variable, step.value);
  const pid_t pid = platform::start_process(child);
  if (pid < 0) {
    script_error("the program \"" + program + "\" could not be started", &step);
    return false;
  }
  std::optional<int> status = platform::wait_process(pid, edit_wait_ms);
  if (!status) {
    kill(pid, SIGKILL);
    platform::wait_process(pid, -1);
    script_error("the program \"" + program + "\" did not end; it was stopped", &step);
    return true;
  }
  log_line("ended " + std::to_string(*status));
  if (*status != 0) script_error("the program \"" + program + "\" failed", &step);
  return true;
}

}  // namespace

int start_outside_program(const std::string& program, const std::string& file) {
  log_line("start \"" + program + "\" \"" + file + "\"");
  auto& steps = session().steps;
  if (!steps.empty() && steps.front().kind == StepKind::edit) {
    const ScriptStep step = steps.front();
    steps.pop_front();
    return run_edit(program, file, step) ? 1 : 0;
  }
  const int started = session().programs.start(program, file);
  if (!started) log_line("the program could not be started");
  return started;
}

}  // namespace host
