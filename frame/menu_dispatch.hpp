#pragma once
// Menu commands 1 to 30 of the extension's menu file.
#include <cstdint>

// Runs command `cmd`: operation commands (3 to 10) repeat while they return non-zero; commands
// that change machining data mark the document modified; the status lines are cleared at the
// end, except when a post-processor command ends early.
void dispatch_menu_command(unsigned cmd);

// Command 21: the user chooses machinings and their ids go to the post-processor. 1 when ids
// were handed over, 0 otherwise (also when the post-processor is not bound).
int16_t post_process_selection();

// The answer of a command whose work this build does not do yet: a box, and 0.
int16_t command_not_available();
