#pragma once
// Runs the extension's entry points and the commands of a script, in the host's order.
#include <string>

#include "platform/host/morlan/extension.hpp"
#include "platform/host/script_file.hpp"

namespace morlan {

class ScriptRunner {
 public:
  ScriptRunner(Extension& ext, std::string home) : ext_(ext), home_(std::move(home)) {}

  // Start-up (home folder), help file and data initialisation.
  void start();
  // Runs one command with its answers. False when it ended in a script error: the commands
  // after it must not run on defaults.
  bool run(const host::ScriptCommand& command);
  // Frees the extension's data.
  void finish();

 private:
  void init();
  void free_data();
  bool run_verb(const host::ScriptCommand& command);
  void report_unused_answers();
  bool fail(const host::ScriptCommand& command, const std::string& what);

  Extension& ext_;
  std::string home_;
};

}  // namespace morlan
