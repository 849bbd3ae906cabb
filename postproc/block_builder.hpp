#pragma once
// The NC block under construction, its emission into the NC file and the splitting of the output
// into continuation files.
#include <string>
#include <string_view>

#include "postproc/post_state.hpp"

namespace post {

// Interpreter error codes raised here.
inline constexpr int error_address = 1;     // address or memory number outside 1..99
inline constexpr int error_output = 2;      // the NC file could not take a block
inline constexpr int error_expression = 6;  // also: a block past its limit, a value too large

// n = 0 emits the block; 1 sets the block-number word; 2 the second word; 3..99 append the
// address word when the value changed. Returns 0; error_expression when the word would take the
// block past its limit, error_address for another n (nothing changes then).
int PPOutputAddress(Post& pp, int n, double& value);

// Writes the word of address n for `value` into `out` (an incremental format drops a word whose
// written value is 0 and moves the memory by the written value). Returns the length; 0 for an n
// outside 1..99.
int PPFormatNumber(Post& pp, int n, double& value, std::string& out);

// Appends text to the block; error_expression when it would pass the block limit.
int append_block(Post& pp, std::string_view text);

// True when `value` can be written through address n of the current page.
bool fits_address(const Post& pp, int n, double value);

// Writes trace or program bytes to the NC file; on failure shows error 2 once and marks the run
// failed. Returns false when the bytes were not written.
bool write_nc(Post& pp, std::string_view bytes);

// Creates the NC file at pp.nc_path; counters start at 0. A failure is shown as error 2.
bool open_nc_output(Post& pp);
// Closes the NC file; false when the file lost data (shown as error 2).
bool close_nc_output(Post& pp);

// Closes the NC file and continues in the next continuation file. Does nothing while a split is
// running or after an output failure.
void PPSplitOutputFile(Post& pp);

// The continuation file name: `path` with `counter` before the first "." of its file name and
// the (at most 3 character) extension after it.
std::string continuation_path(std::string_view path, int counter);

}  // namespace post
