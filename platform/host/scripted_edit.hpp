#pragma once
// The edit that the editor stand-in applies to the file it is handed: one step a line, words as
// in the host's scripts (quote words that hold blanks, "" is a quote), '#' starts a comment.
//
//   keep PATH             a copy of the file as it was handed over goes to PATH
//   clear                 the text becomes empty
//   replace OLD NEW       each occurrence of OLD becomes NEW
//   append LINE [COUNT]   COUNT (default 1) lines LINE at the end, each ended by CR LF
//   ends crlf | lf | cr   every line end (CR LF, CR or LF) becomes this one
//   open-end              the line end after the last line is removed
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_export.hpp"

namespace host {

struct ScriptedEdit {
  std::string text;                // the file's text, edited in place
  std::vector<std::string> keeps;  // where copies of the text as handed over go
};

// Applies `script` to `edit`. False with `error` naming the line when a step is malformed; the
// steps before it stay applied.
HOSTAPI bool apply_edit_script(std::string_view script, ScriptedEdit& edit, std::string& error);

}  // namespace host
