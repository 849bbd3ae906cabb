/*
 * Implements the library's entry points over one PostLibrary, whose Post carries the machine file,
 * paths and constants from call to call. load_library has to come before init_library, which looks
 * in that folder for the messages and the default machine file. set_menu_base then makes exec_menu
 * accept commands, and set_machining supplies the operations that PPRunPost turns into an NC file.
 * The path chosen for that run goes into nc_path, where PPOpenNcFile looks for it.
 */
#include "postproc/post_library.hpp"

#include <unistd.h>

#include <cstring>
#include <numbers>

#include "frame/common/new_msg.hpp"
#include "frame/common/new_msg_text.hpp"
#include "platform/host/host_api.hpp"
#include "platform/win32/native_path.hpp"
#include "postproc/file_choice.hpp"
#include "postproc/listing.hpp"
#include "postproc/machine_file_dialogs.hpp"
#include "postproc/machine_file_commands.hpp"
#include "postproc/run_driver.hpp"
#include "postproc/template_editor.hpp"
#include "postproc/viewer.hpp"

namespace post {
namespace {

// A header text (8-bit, one byte per character) as a UTF-8 path.
std::string header_path(std::string_view field) { return host::to_utf8(msg_widen(field)); }

// The "open?" question for the NC file of the last run; true on "yes".
bool ask_open(Post& pp) {
  const std::u16string title = message_text(337);
  const std::string question = host::to_utf8(message_text(394));
  // The path is passed as an argument, not joined into the format, so a percent sign in it stays
  // plain text. The answer 2 is "yes".
  return kui_printf_box(title.c_str(), box_question, "%s  %s", question.c_str(), pp.nc_path.c_str()) == 2;
}

void open_in_viewer(PostLibrary& lib, const std::string& file) {
  PPOpenInViewer(lib.pp, lib.launcher, file, header_editor(lib.pp.mf.header));
}

// Frees the arrays of `list` and makes it a copy of `from`; a failed allocation is reported by
// the host's assertion, which does not return.
void copy_id_list(List<uint32_t>& to, const List<uint32_t>& from) {
  // The old arrays are released before anything is read, so the two lists must not be the same
  // one.
  ListHeap::release(to.items);
  ListHeap::release(to.used);
  to.items = nullptr;
  to.used = nullptr;
  to.capacity = to.room = 0;
  // The length is one more than the last position, so 1 means an empty list.
  to.len = 1;
  const uint32_t capacity = from.items && from.used ? from.capacity : 0;
  // Both arrays stay in locals until they are filled, so the list never points to one without the
  // other.
  auto* items = static_cast<uint32_t*>(ListHeap::allocate(sizeof(uint32_t) * size_t(capacity)));
  if (!items) kemo_assert_failed_in_line("..\\inc\\list.inc", 107);
  auto* used = static_cast<unsigned char*>(ListHeap::allocate(capacity));
  if (!used) {
    ListHeap::release(items);
    kemo_assert_failed_in_line("..\\inc\\list.inc", 108);
  }
  if (capacity) {
    std::memcpy(items, from.items, sizeof(uint32_t) * size_t(capacity));
    std::memcpy(used, from.used, capacity);
  }
  to.items = items;
  to.used = used;
  to.grow = from.grow;
  // With a capacity of 4, a source length of 9 becomes 5; a length of 0 becomes 1.
  to.capacity = to.room = capacity;
  // A length past the arrays would name positions that do not exist.
  to.len = from.len == 0 ? 1 : from.len - 1 > capacity ? capacity + 1 : from.len;
}

}  // namespace

// The character before the star is taken as the separator and dropped: C:\NC\*.NC gives C:\NC. A
// pattern without a star is a folder as a whole, and one that starts with a star falls back to the
// library folder.
std::string nc_dialog_folder(std::string_view pattern, const std::string& library_folder) {
  size_t star = pattern.find('*');
  std::string_view folder = star == std::string_view::npos ? pattern : pattern.substr(0, star == 0 ? 0 : star - 1);
  return folder.empty() ? library_folder : platform::native_path(folder);
}

// Keeps the part from the star on, so C:\NC\*.NC gives *.NC.
std::string nc_dialog_filter(std::string_view pattern) {
  if (pattern.empty()) return "*.   ";
  size_t star = pattern.find('*');
  return star == std::string_view::npos ? "*.*" : std::string(pattern.substr(star));
}

void load_library(PostLibrary& lib, std::string_view library_file) {
  size_t cut = library_file.find_last_of("\\/");
  lib.pp.library_folder = std::string(cut == std::string_view::npos ? std::string_view() : library_file.substr(0, cut));
}

void unload_library(PostLibrary& lib) {
  msg_free(0);
  if (!lib.listing_path.empty()) unlink(lib.listing_path.c_str());
  // With the path cleared, a second call does not try to delete the listing again.
  lib.listing_path.clear();
}

short init_library(PostLibrary& lib) {
  Post& pp = lib.pp;
  // The folder passes through the 8-bit message module byte for byte.
  const std::u16string folder = msg_widen(pp.library_folder);
  const bool messages = msg_get(0, 0) != nullptr || msg_load(0, folder.c_str(), u"NUVEX.MES") == 1;
  if (!messages) kui_message_box(u"file not found", 2, u"file NUVEX.MES not found");
  // The event names are built in; the constants are set whatever happened above.
  pp.memory_reset = memory_unset;
  pp.pi = std::numbers::pi;
  pp.degree = pp.pi / 180;
  // Without messages the constants are set but no machine file is loaded. From here on the result
  // is 1 even when the machine file cannot be loaded.
  if (!messages) return 0;
  pp.machine_path = platform::join_path(pp.library_folder, "FANUC0M.CFG");
  if (pp.machine_path.size() > max_path_bytes) {
    show_fixed(pp, u"machine file", u"The path of the machine file is longer than 255 bytes.");
    pp.machine_path.clear();
    return 1;
  }
  show_load_error(pp, PPLoadMachineFile(pp));
  return 1;
}

short set_menu_base(PostLibrary& lib, int base) {
  // The caller gets the value as narrowed to 16 bits; 0 makes exec_menu refuse every command.
  lib.menu_base = static_cast<int16_t>(base);
  return lib.menu_base;
}

int set_machining(PostLibrary& lib, const List<uint32_t>* ids) {
  static const List<uint32_t> none(0);
  // A null ids empties the operations. The result is the capacity of the copy, not its length.
  copy_id_list(lib.operations, ids ? *ids : none);
  return static_cast<int>(lib.operations.capacity);
}

short exec_menu(PostLibrary& lib, int cmd) {
  if (lib.menu_base == 0) return 0;
  // With a base of 100, command 104 opens the general texts. A result of 1 means the command was
  // known, even if the user cancelled it.
  switch (cmd - lib.menu_base) {
    case 0: PPRunPost(lib); return 1;
    case 1: PPOpenNcFile(lib); return 1;
    case 2: PPLoadOtherMachineFile(lib); return 1;
    case 3: PPNewMachineFile(lib.pp); return 1;
    case 4: PPEditGeneralTexts(lib.pp); return 1;
    case 5:
      while (PPEditMachineParameters(lib.pp) == 0) {
      }
      return 1;
    case 6: PPEditPairTable(lib.pp); return 1;
    case 7: PPEditAddressFormats(lib.pp); return 1;
    case 8: PPEditTemplates(lib.pp, lib.launcher); return 1;
    case 9: PPPrintListing(lib); return 1;
    default: return 0;
  }
}

void PPRunPost(PostLibrary& lib) {
  Post& pp = lib.pp;
  PPCheckHeader(pp, pp.mf.header);  // shown, but the run goes on
  const std::string pattern(field_text(pp.mf.header.nc_pattern));
  const std::u16string folder = host::from_utf8(nc_dialog_folder(header_path(pattern), pp.library_folder));
  const std::u16string title = message_text(337), filter = message_text(435);
  const char16_t* filters[] = {filter.c_str(), u"*.*"};
  char16_t chosen[dialog_chars + 1] = {};
  if (!kui_get_save_filename(title.c_str(), lib.save_proposal.c_str(), folder.c_str(), filters, 1, chosen,
                             dialog_chars + 1))
    return;
  // Kept as the next proposal even if take_path then refuses it.
  lib.save_proposal = chosen;
  std::string path;
  if (!take_path(pp, chosen, path)) return;
  // Set before generating, because PPGenerate is given no path of its own.
  pp.nc_path = path;
  kui_wait_cursor(1);
  pp.split_done = false;
  const bool written = PPGenerate(pp, lib.operations);
  kui_wait_cursor(0);
  if (written && ask_open(pp)) open_in_viewer(lib, pp.nc_path);
}

void PPOpenNcFile(PostLibrary& lib) {
  Post& pp = lib.pp;
  // After an earlier run its file is offered first; answering "no" leads on to the file dialog.
  const bool ran = !pp.nc_path.empty();
  if (ran && ask_open(pp)) {
    open_in_viewer(lib, pp.nc_path);
    return;
  }
  const std::string pattern = header_path(field_text(pp.mf.header.nc_pattern));
  const std::u16string folder = host::from_utf8(nc_dialog_folder(pattern, pp.library_folder));
  const std::u16string filter = host::from_utf8(nc_dialog_filter(pattern));
  const std::u16string title = message_text(337);
  const char16_t* filters[] = {filter.c_str(), filter.c_str()};
  char16_t chosen[dialog_chars + 1] = {};
  if (!kui_get_open_filename(title.c_str(), ran ? u"*.*" : u"*.* ", folder.c_str(), filters, 1, chosen,
                             dialog_chars + 1))
    return;
  std::string path;
  if (take_path(pp, chosen, path)) open_in_viewer(lib, path);
}

void PPLoadOtherMachineFile(PostLibrary& lib) {
  Post& pp = lib.pp;
  std::string path;
  if (!choose_machine_file(pp, false, path)) return;
  // The loader is given only pp, so the path must be set first. Cancelling the choice above leaves
  // the loaded file as it was.
  pp.machine_path = path;
  show_load_error(pp, PPLoadMachineFile(pp));
  PPCheckHeader(pp, pp.mf.header);
}

}  // namespace post
