#pragma once
// Names that the user chooses in the host's file dialogs, kept as 8-bit paths.
#include <string>

#include "postproc/post_state.hpp"

namespace post {

// 8-bit paths of the library hold at most this many bytes; a longer one is refused, never cut.
inline constexpr size_t max_path_bytes = 255;
// Room of the wide buffers the file dialogs fill.
inline constexpr int dialog_chars = 255;

// A name from a file dialog as an 8-bit path; false (shown) when it is too long to keep.
bool take_path(Post& pp, const char16_t* chosen, std::string& path);

// Asks for a machine file with the host's open dialog, or its save dialog when `for_saving`
// (title message 314, filter "*.CFG", the library folder). False on cancel or a refused name.
bool choose_machine_file(Post& pp, bool for_saving, std::string& path);

}  // namespace post
