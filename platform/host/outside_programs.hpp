#pragma once
// Outside programs that the extension and the post-processor start on a file (an editor, a
// viewer). The stand-in starts them as Windows would: without a shell, argv {program, file}, and
// without waiting. A script's `edit` answer stands for the user working in the program before
// going on: the program gets the answer's edit script (the editor stand-in reads its path from
// `edit_script_variable`) and the call returns when the program has ended.
#include <string>

#include "platform/host/host_export.hpp"
#include "platform/win32/ipc_process.hpp"

namespace host {

inline constexpr const char* edit_script_variable = "MORLAN_EDIT";
// How long an `edit` answer waits for its program before it stops it.
inline constexpr int edit_wait_ms = 60000;

// Starts `program` on `file`; non-zero when it started. Logged as `start "PROGRAM" "FILE"`, and
// with an `edit` answer `ended STATUS`.
HOSTAPI int start_outside_program(const std::string& program, const std::string& file);

// The launcher of the extension and the post-processor inside the stand-in host.
class HostLauncher final : public platform::ProcessLauncher {
 public:
  int start(const std::string& program, const std::string& file) override {
    return start_outside_program(program, file);
  }
};

}  // namespace host
