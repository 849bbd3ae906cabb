#pragma once
// The event text of a stored machine file (NUL-terminated lines from offset 13000), and its form
// in the file the outside editor works on (lines ended by CR LF).
#include <string>
#include <string_view>
#include <vector>

namespace post {

// Reads the stored event text (at most 32000 bytes from offset 13000) of the file at `path`.
// False when the file cannot be opened or read.
bool read_stored_event_text(const std::string& path, std::string& stored);

// The lines of a stored event text: each ends at its NUL; a last line without one ends at the
// end of the bytes read.
std::vector<std::string_view> event_text_lines(std::string_view stored);

// The editor's form of a stored event text: each line followed by CR LF.
std::string editor_text(std::string_view stored);

// The stored form of an edited text: each line (ended by CR LF, CR, LF or the end of the text)
// followed by a NUL. False, `stored` untouched, when that would take more than `limit` bytes.
bool stored_event_text(std::string_view edited, size_t limit, std::string& stored);

// Writes `stored` as the event text of the existing file at `path` and cuts the file after it.
// False when the file cannot be opened or written.
bool write_stored_event_text(const std::string& path, std::string_view stored);

}  // namespace post
