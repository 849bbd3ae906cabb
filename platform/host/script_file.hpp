#pragma once
// The script file of the stand-in host. One command or answer per line; '#' starts a comment
// line. Top-level commands run in order; the answer lines after a command are queued for it.
//
//   menu N                  run menu command N of the extension
//   init | free | exec      run data initialisation, free data, or the may-run query again
//   unit mm | unit inch     the user's unit
//   solid box X0 Y0 Z0 X1 Y1 Z1 | solid cylinder X Y Z0 R H | solid sphere X Y Z R
//   solid stl PATH          add a solid to the model (lengths in the user's unit)
//   curve X Y Z X Y Z ...   add a polyline to the model (closed when it ends where it starts)
//   fail CALL [N]           make the N-th next call of host function CALL fail (default 1)
//   raise CALL [N]          make that call throw instead (a fault inside the command)
//   svg PATH | log PATH     write the picture of the display lists (and the frames shown) / the log
//   points ROW              write the stored toolpath of the ROW-th machining to the log
//   relink ROW P TARGET     damage it: its point at position P links to TARGET
//   escape N ...            (answer) the N-th escape poll of the command sees the escape key
// Answer lines: see parse_step (dialog, set, check, radio, press, select, ok, cancel, yes, no,
// answer, file, pick, event, pause).
#include <istream>
#include <string>
#include <vector>

#include "platform/host/script.hpp"

namespace host {

struct ScriptCommand {
  std::string verb;
  std::vector<std::string> args;
  std::vector<ScriptStep> steps;
  std::vector<int> escape_polls;
  int line = 0;
};

// Parses a whole script. Lines that are neither commands nor answers are reported in `errors`
// ("line N: ..."); the rest is still returned.
HOSTAPI std::vector<ScriptCommand> parse_script(std::istream& in, std::vector<std::string>& errors);

}  // namespace host
