#pragma once
// Menu commands 13 and 14: the chosen machinings saved as a project (a parameter file and the
// toolpath file beside it), under a name the user gives or under a temporary name for the
// verification program.
#include <cstdint>

// Command 13. 1 when the project was written; 0 on cancel, when a machining cannot be read, or
// when a file could not be written (then a box says so and earlier files stay as they were).
int16_t save_project();

// Command 14's export to `path` (a temporary name of the host's private folder; the toolpath
// file goes beside it). Same results as save_project; a flat box gets 0.1 of depth below it.
int16_t export_project_temp(const char16_t* path);
