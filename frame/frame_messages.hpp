#pragma once
// Texts of the extension's message table ("Carvex.mes", table 0).
#include <cstdint>

// The text of message `number`; an empty text while the table is not loaded.
const char16_t* frame_msg(int number);

// Message shown by commands whose work this build does not do yet.
inline constexpr int msg_command_not_available = 900;

// Refusals of the piece import and model building.
inline constexpr int msg_file_not_opened = 930;  // followed by the path
inline constexpr int msg_no_facets = 931;
inline constexpr int msg_model_too_large = 932;  // the grid refused the model's box or facets
inline constexpr int msg_no_memory = 933;
inline constexpr int msg_file_not_read = 934;

// Refusals of the tool dialog.
inline constexpr int msg_tool_diameter = 935;
inline constexpr int msg_tool_value = 936;
