#pragma once
// Texts of the extension's message table ("Carvex.mes", table 0).
#include <cstdint>

#include "frame/message_numbers.hpp"

// The text of message `number`; an empty text while the table is not loaded.
const char16_t* frame_msg(int number);
