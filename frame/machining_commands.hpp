#pragma once
// Menu commands on existing machinings: show their toolpaths (15), hide them (16), delete them
// (17), edit a toolpath's points (18) or its clearance moves (19). Each asks for the machinings in the selection list, prompts on status lines 0 and 1 and
// clears them at the end. A failing selection or database read ends the command quietly.
#include <cstdint>

#include "platform/host/list.hpp"

// Command 15: steps through the chosen toolpaths (ToolpathDisplay) with the wait cursor off and
// marks each one shown unless the user left, then draws every shown toolpath again into the
// machining display list (which is cleared first).
void show_toolpaths();

// Command 16: hides the chosen machinings. From the 10th machining hidden since the library was
// loaded on, every hide also rewinds the machining display list.
void hide_machinings();

// Command 17: deletes the chosen machinings without asking. A shown toolpath leaves the machining
// display list first. Stops at the first machining that cannot be read (no redraw then); those
// deleted before it stay deleted. From the 10th deletion on the machining display list is rewound.
void delete_machinings();

// Command 18: the point editor on one chosen machining's toolpath (ToolpathPointEditor).
void edit_toolpath_points();

// Command 19: the clearance editor on one chosen machining's toolpath (ClearanceEditor).
void edit_toolpath_clearance();

// Draws every shown toolpath into the machining display list; a failing read ends the walk.
void redraw_shown_toolpaths();

// Shows the toolpaths of `ids` one after the other (ToolpathDisplay::run). Returns 1 when all
// were shown, 0 when a read or a damaged toolpath ended the walk (the rest stay as they were).
int16_t display_toolpaths(const List<uint32_t>& ids);

// Machinings hidden / deleted since the library was loaded (never reset).
uint32_t machinings_hidden_count();
uint32_t machinings_deleted_count();
