#pragma once
// The serial line handler's view of a machine line's settings.
#include "transmit/line_handler_settings.hpp"
#include "transmit/prg_elem.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {

LineSettings MakeLineSettings(const TrxConfig& config, const ProgramElements& elements);

}  // namespace transmit
