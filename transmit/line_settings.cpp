/*
 * Translates a line's configuration into the handler's plain values: integer switches become
 * booleans, while the framing bytes come from the compiled elements. Both arguments must therefore
 * describe the same machine line.
 */
#include "transmit/line_settings.hpp"

namespace transmit {

LineSettings MakeLineSettings(const TrxConfig& config, const ProgramElements& elements) {
  LineSettings s;
  s.show_ascii = config.show_ascii != 0;
  s.port_index = config.port;
  s.baud = config.baud;
  s.parity = config.parity;
  s.data_bits = config.data_bits;
  s.stop_bits = config.stop_bits;
  s.xonxoff = config.xonxoff != 0;
  s.rtscts = config.rtscts;
  s.dtrdsr = config.dtrdsr;
  // The cast keeps the low eight bits, so 273 would become 17.
  s.xon = static_cast<uint8_t>(config.xon);
  s.xoff = static_cast<uint8_t>(config.xoff);
  s.wait_xon = config.wait_xon != 0;
  s.change_colons = config.colon_to_o != 0;
  s.time_out_s = config.timeout_s;
  s.remote_wait_s = config.remote_wait_s;
  // Presence follows the configuration flag, not the compiled bytes, so an element may be present
  // yet empty.
  s.has_program_start = config.has_program_start != 0;
  s.has_program_end = config.has_program_end != 0;
  s.has_line_start = config.has_line_start != 0;
  s.ignore_rx = elements.ignore_rx.Bytes();
  s.program_start = elements.program_start.Bytes();
  s.program_end = elements.program_end.Bytes();
  s.line_start = elements.line_start.Bytes();
  s.line_end = elements.line_end.Bytes();
  return s;
}

}  // namespace transmit
