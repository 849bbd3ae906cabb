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

// The program that opens files: `editor` when that names an existing file; otherwise (message 428
// first when `editor` is not empty) the "#EDITOR" program of "NUVEX.PAR", or "notepad.exe".
std::string viewer_program(Post& pp, const std::string& editor);

// The header's editor command (8-bit) as a path.
std::string header_editor(const MachineFileHeader& h);

// Opens `file` with the viewer_program of `editor`.
void PPOpenInViewer(Post& pp, platform::ProcessLauncher* launcher, const std::string& file,
                    const std::string& editor);

}  // namespace post
