#pragma once
// The readable source of a machine file: header values, address formats, descriptions and the
// event templates as text, from which the binary "*.CFG" file is made.
//
//   [header]         key = value            (texts and numbers by field name)
//   [formats]        page address name digits decimals flag...
//   [descriptions]   address = text
//   [pairs]          first second
//   [events]         the event text itself, one template line per line
//
// Lines starting with '#' are comments outside [events]; a name "_" in [formats] stands for a
// blank (names may start with one: "_X" is " X").
#include <string>
#include <string_view>

#include "postproc/machine_file.hpp"

namespace post {

// Fills `mf` from `source`. False with `error` naming the line when the source is malformed.
bool parse_machine_source(std::string_view source, MachineFile& mf, std::string& error);

}  // namespace post
