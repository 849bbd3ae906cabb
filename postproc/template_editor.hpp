#pragma once
// Menu 8: the event templates of the machine file in an outside editor.
#include "platform/win32/ipc_process.hpp"
#include "postproc/post_state.hpp"

namespace post {

// Writes the stored event text of pp.machine_path to "POST." (lines ended by CR LF), starts the
// editor on it without waiting and runs the address-format editor meanwhile. When that is left,
// the file is read back into the machine file (each line NUL-terminated, the file cut after the
// last one) and deleted. A text that would not fit the event-text area is refused with a box, and
// both files stay as they are; so they do when the text cannot be written back. The loaded event
// table is not rebuilt: the next run or load reads the new text.
void PPEditTemplates(Post& pp, platform::ProcessLauncher* launcher);

}  // namespace post
