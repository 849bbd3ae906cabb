#pragma once
// The loaded machine file: header, address formats, descriptions, pair table and the event
// templates with their event table.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "postproc/machine_file_layout.hpp"

namespace post {

// Results of loading a machine file.
inline constexpr short load_ok = 0;
inline constexpr short load_name_too_long = 111;     // a user-event name over 20 characters
inline constexpr short load_unreadable = -1;         // cannot be opened, or ends inside a table
inline constexpr short load_too_many_events = -2;    // a 100th user event

struct EventEntry {
  int32_t first = -1;  // offset of the first template line in the event text, -1 = undefined
  int16_t lines = 0;
};

struct MachineFile {
  MachineFileHeader header{};
  AddressFormat formats[pages][formats_per_page]{};
  char descriptions[description_count][description_size]{};
  PairEntry pairs[max_pairs]{};
  std::vector<char> text;    // NUL-terminated template lines; always ends with a NUL
  std::string user_names = "D";  // width-20 name table of the user events
  std::array<EventEntry, 300> events{};
  int user_events = 0;
};

// "NUVEX.PAR" values; empty when the key is absent.
struct ParValues {
  std::string editor, work_folder, block, files;
};

// Reads "NUVEX.PAR" at `path`; a missing file gives empty values.
ParValues read_par_file(const std::string& path);

// Loads the file at `path` into `mf`; the header's empty editor, work folder and NC-file pattern
// take the "NUVEX.PAR" values that fit. On load_unreadable `mf` is unchanged; on
// load_name_too_long and load_too_many_events the events read before the offending line are
// defined.
short load_machine_file(MachineFile& mf, const std::string& path, const ParValues& par);

// The header stored in the file at `path`; false when the file holds no whole header.
bool read_stored_header(const std::string& path, MachineFileHeader& h);

// Rewrites header, formats, descriptions and pair table in the existing file at `path`, in place
// and without truncating. Returns 0, or -1 when the file cannot be opened or written.
short save_machine_file(const MachineFile& mf, const std::string& path);

// The whole file image of `mf`, event text included (for files made from a template source).
std::vector<uint8_t> machine_file_image(const MachineFile& mf);

// Header texts and numbers and all format pages cleared, as for a new empty file.
void reset_machine_file(MachineFile& mf);

// Number of pair records the file's count stands for, within the table.
inline size_t stored_pairs(const MachineFileHeader& h) {
  return h.pair_count <= 0 ? 0 : h.pair_count > int16_t(max_pairs) ? max_pairs : size_t(h.pair_count);
}

}  // namespace post
