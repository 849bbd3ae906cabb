#pragma once
// Outside programs: the viewer or editor of an NC file starts as a process of its own, without a
// shell, the file passed as its one argument.
#include <string>

#include "platform/win32/ipc_process.hpp"
#include "postproc/post_state.hpp"

namespace post {

// Starts `program` on `file` without waiting (a relative `file` that starts with "-" goes as
// "./" + file). Non-zero when it started.
int PPStartProgram(platform::ProcessLauncher* launcher, const std::string& program, const std::string& file);

// Opens `file` with `editor` when that names an existing file; otherwise (message 428 first when
// `editor` is not empty) with the "#EDITOR" program of "NUVEX.PAR", or "notepad.exe".
void PPOpenInViewer(Post& pp, platform::ProcessLauncher* launcher, const std::string& file,
                    const std::string& editor);

}  // namespace post
