#pragma once
// The current tool and the reference tool, chosen and edited through the tool dialogs. Both
// are null until chosen; a tool replaced by one of another kind is released.
#include <cstdint>

#include "frame/tool_shape.hpp"

ToolShape* current_tool();
ToolShape* reference_tool();

// Chooses or edits the current tool through the tool dialog. The current tool afterwards (the
// same one when the dialog is cancelled; null when no tool could be made). A tool of another
// kind replaces, and releases, the previous one: callers keep only the returned pointer.
ToolShape* select_tool();

// The same for the reference tool, through the reference-tool dialog.
ToolShape* select_reference_tool();

// The reference tool becomes a copy of the current tool (nothing happens without one).
void copy_tool_to_reference();

// Releases the current tool (the piece was reset) / both tools (the extension is unloaded).
void release_current_tool();
void release_tools();

// The configuration's defaults: ball-end sizes, feed, speed, safety distance and M-function.
ToolRecord default_tool_record();

// The tool dialog on `record` (metres, radians): 1 on OK with the record edited and the chosen
// kind (10 to 13) in `kind`; 0 when cancelled. The kind choice is kept for the next dialog. A
// confirmation with a diameter that is not above 0 and at most 1 m, or another value that is no
// number or out of all measure, is refused with a box and the dialog shows again.
int16_t edit_tool(ToolRecord& record, uint8_t& kind);

// The reference-tool dialog: the same without the more-settings button, starting on `choice`
// (1 ball end, 2 flat end, 3 taper mill, 4 bull nose).
int16_t edit_reference_tool(ToolRecord& record, int16_t& choice, uint8_t& kind);

// The kind choice of the tool dialog (1 to 4), kept for the process.
int16_t& tool_kind_choice();
