#pragma once
// Menu command 1: the piece from a triangle file, ASCII STL (".stl") or binary STL (".mdl").
// Lengths in the files are in the user's unit; the facets hold metres.
#include <cstddef>
#include <cstdint>

#include "platform/host/list.hpp"
#include "frame/piece.hpp"
#include "frame/piece_model.hpp"

struct StlFacet {
  double corner[3][3];  // metres
  double normal[3];     // as read
  int32_t solid;        // 0 for binary files
  int16_t used;         // 1 once the facet is in the engine model
};

// The facet list of one import: room for 1024, growing by 1024.
inline constexpr uint32_t stl_facet_step = 1024;

// Asks for a file and makes it the piece: reads it, builds the engine model from its facets and
// draws them. 1 when the piece model was built. On a cancel, a read error, a file without
// facets or an engine refusal the result is 0 and the piece as it was stays; every refusal but a
// cancel or a "no" shows its error box.
int16_t import_stl(Piece& of);

// Readers: 1 when the file was read (also when the user stopped it, with the facets read so
// far), 0 on an error (shown: a file that cannot be opened or read, a malformed line, no memory
// for the facets) or a "no" to a question. Facets are appended to `facets`.
int16_t read_stl_ascii(const char16_t* path, List<StlFacet>& facets);
int16_t read_stl_binary(const char16_t* path, List<StlFacet>& facets);

// Draws every facet as a closed polyline in the host's main display list and sets the piece box
// to the box of all corners. 0 when a polyline could not be drawn (the box is set anyway).
int16_t draw_stl_facets(const List<StlFacet>& facets, Piece& of);

// Sets the piece box to the box of all corners (unchanged for an empty list).
void set_box_from_facets(const List<StlFacet>& facets, Piece& of);

// Builds the engine model from the facets: one face per solid number, ascending; the facets
// are sorted by solid number. 1 on success; 0 when the engine refuses: no grid size, a box or
// facets past the grid's memory limit (the holder then has no model).
int16_t load_facets_into_model(PieceModel& holder, List<StlFacet>& facets, Piece& of);

// File kind by the file-name part of `path` (not its folders): 1 when it contains ".mdl",
// 0 when it contains ".stl", -1 otherwise (exact case).
int stl_file_kind(const char16_t* path);

// One line of an ASCII file: [begin, end) and where the next line begins. A line ends at CR, LF
// or CR LF, or after 255 characters (the next line then starts at the next character).
struct StlLine {
  size_t begin, end, next;
};
StlLine next_stl_line(const char* text, size_t length, size_t at);
