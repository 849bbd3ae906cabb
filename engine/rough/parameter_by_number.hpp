#pragma once
// The engine parameters that the frame sets by number (1 to 24), each with its range check.
//
// An integer parameter is set with the integer setter, a double one with the double setter. The
// value is converted to the parameter's kind before the check, so an int given for a double
// parameter (or a double for an integer one, truncated towards zero) is checked and stored as
// that kind; a double that no int32 can hold is refused.
//
// Result 1 when the value was accepted or the number lies outside 1..24 (nothing changes then);
// 0 when refused: ids 1 and 2 then store 0, every other id keeps its value.
#include <cstdint>

#include "engine/core/parameter_numbers.hpp"

int kez_set_param_by_id(int id, std::int32_t value);
int kez_set_param_by_id(int id, double value);
