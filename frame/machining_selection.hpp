#pragma once
// The list dialog in which the user chooses machinings.
#include <cstdint>
#include <string>

#include "platform/host/list.hpp"

inline constexpr int16_t preselect_none = 0, preselect_shown = 1, preselect_all = 2;

// Shows every machining of the database (number, operation name, tool kind, tool diameter) and
// appends the ids of the ticked rows to `out` (after what it holds). `multi` 0 allows one row;
// `preselect` is honoured only with `multi`. Returns 1 when at least one id was appended; 0 on
// a database failure, an unreadable row, cancel, or no row ticked (then `out` is unchanged).
int16_t select_machinings(int16_t multi, List<uint32_t>* out, int16_t preselect);

// The diameter column: the diameter in the user's unit as "%4.5f" (C locale).
std::u16string diameter_cell(double metres);
