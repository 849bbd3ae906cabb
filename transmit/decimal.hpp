#pragma once
// Decimal conversion of setting and command-line texts as the C library's atoi gives it (leading
// blanks, a sign, the leading digits, else 0), without its undefined overflow: values clamp to int.
#include <string_view>

namespace transmit {

int DecimalValue(std::string_view text);

}  // namespace transmit
