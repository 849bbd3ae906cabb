#pragma once
// Texts of the extension's message table ("Carvex.mes", table 0).
#include <cstdint>

// The text of message `number`; an empty text while the table is not loaded.
const char16_t* frame_msg(int number);

// Message shown by commands whose work this build does not do yet.
inline constexpr int msg_command_not_available = 900;
