#pragma once
// How the dialog kit shows a number field: rounded to the decimals of the user's unit (4 for
// millimetres, 5 for inches), without trailing zeros. The field keeps the exact value; only what
// it shows is rounded.
#include <string>

#include "platform/host/host_export.hpp"

namespace host {

HOSTAPI int field_decimals();
HOSTAPI std::string field_text(double value);

}  // namespace host
