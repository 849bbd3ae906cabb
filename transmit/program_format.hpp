#pragma once
// Turning a stored program into the file that goes to the control: framing elements around it and
// around each line, the requested program number in its first line.
#include <string_view>

#include "transmit/prg_elem.hpp"
#include "transmit/stringa.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {

// Results of FormatProgram.
inline constexpr int format_written = 1;
inline constexpr int format_empty_source = 0;  // the output exists and is empty; it is still sent
inline constexpr int format_failed = -1;       // the source did not open or read, or the output failed

// Writes `source` (read as text) to `output` (binary, replaced; mode 0666 less the umask): "testa"
// and "inizio programma" compiled with `number`, every line framed by the line elements and the
// "manda prima"/"manda dopo" texts, then "fine programma" and "coda". An old `output` is removed
// first, so a failure never leaves a previous program in its place.
int FormatProgram(const char* source, const char* output, int number, const TrxConfig& config,
                  const ProgramElements& elements);

// The first line with `number` put at its place: just after the first `number_start` text (at the
// line start when `number_start` is empty), replacing the digits there or inserted. Unchanged when
// `number` is -1 or the text is not in the line.
Stringa RenumberFirstLine(std::string_view line, int number, std::string_view number_start);

// True when the line holds one of the comma-separated items of `list` (items cut to 99 characters);
// an empty item matches every line, an empty list none.
bool ContainsAny(std::string_view line, std::string_view list);

}  // namespace transmit
