#pragma once
// Menu command 14 hands the exported project to the outside verification program through the
// program's automation interface.
#include <cstdint>

#include "platform/win32/guid.hpp"

inline constexpr platform::Guid verifier_class{
    0xB8F20F82, 0xE8A5, 0x11D0, {0xBB, 0x41, 0x00, 0xA0, 0xC9, 0x28, 0xB9, 0x9F}};
inline constexpr platform::Guid verifier_interface{
    0xB8F20F83, 0xE8A5, 0x11D0, {0xBB, 0x41, 0x00, 0xA0, 0xC9, 0x28, 0xB9, 0x9F}};

// Opens the project at `path` in the verification program. 1 when it was handed over; 0 when
// the program is not available (a box says so) or the path's automation string cannot be made.
// A failing call raises platform::AutomationError, which ends the menu command; the wait cursor
// is then left on, as it is after the two failures above.
int16_t open_in_verifier(const char16_t* path);
