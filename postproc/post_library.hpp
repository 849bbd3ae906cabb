#pragma once
// The post-processor library's state between calls of its entry points, and what the entry
// points do. The library holds one instance; tests make their own.
#include <cstdint>
#include <string>

#include "platform/host/list.hpp"
#include "platform/win32/ipc_process.hpp"
#include "postproc/file_choice.hpp"
#include "postproc/post_state.hpp"

namespace post {

struct PostLibrary {
  Post pp;                       // pp.library_folder is the folder of the library's own file
  int16_t menu_base = 0;         // 0: no menu command is accepted
  List<uint32_t> operations{20};  // the selected machining ids, as Carvex handed them over
  std::u16string save_proposal;  // the NC name chosen last, proposed by the next save dialog
  std::string listing_path;      // the listing file this process wrote ("" = none)
  platform::ProcessLauncher* launcher = nullptr;  // starts the viewer and the editor
};

// Library load: the folder of the library file (cut at its last "\" or "/").
void load_library(PostLibrary& lib, std::string_view library_file);
// Library unload: the message table is freed and the listing this process wrote is deleted.
void unload_library(PostLibrary& lib);

// Loads "NUVEX.MES" (a fixed box when it is missing; no machine file is loaded then) and the
// default machine file "FANUC0M.CFG" beside the library. Returns 1, 0 without the message file.
short init_library(PostLibrary& lib);
short set_menu_base(PostLibrary& lib, int base);
// Replaces the selection by a copy of `ids` (the caller keeps its list). Returns the source's
// capacity. A failed allocation is the host's assertion report.
int set_machining(PostLibrary& lib, const List<uint32_t>* ids);
// Runs menu command `cmd` (base .. base + 9). Returns 1 when the command exists, else 0.
short exec_menu(PostLibrary& lib, int cmd);

// Menu 0: asks for the NC file, generates it and, after a good run, offers to open it.
void PPRunPost(PostLibrary& lib);
// Menu 1: opens the last NC file, or one the user chooses, in the viewer.
void PPOpenNcFile(PostLibrary& lib);
// Menu 2: loads another machine file that the user chooses.
void PPLoadOtherMachineFile(PostLibrary& lib);

// Folder and filter of the NC file dialogs for the header's NC-file pattern: the folder is the
// text before the character that precedes the first "*" (the whole pattern without "*"); an
// empty folder is the library folder. The filter is the pattern from the "*" on ("*.*" without
// "*", "*.   " for an empty pattern).
std::string nc_dialog_folder(std::string_view pattern, const std::string& library_folder);
std::string nc_dialog_filter(std::string_view pattern);

}  // namespace post
