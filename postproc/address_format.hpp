#pragma once
// Writing a value through an address-format record: name, sign, integer digits, separator and
// decimals, as the record's flags say.
#include <string>

#include "postproc/machine_file_layout.hpp"

namespace post {

// Values whose scaled magnitude reaches this cannot be written.
inline constexpr double max_scaled_value = 1e18;

struct FormattedWord {
  std::string text;     // the name and the number
  double written = 0;   // the value the written digits stand for, with the value's sign
};

// Formats `value` through `f`. A scaled value at or beyond max_scaled_value is written as 0
// (callers refuse such values before formatting).
FormattedWord format_address(const AddressFormat& f, double value);

// True when `value` through `f` stays below max_scaled_value.
bool fits_format(const AddressFormat& f, double value);

}  // namespace post
