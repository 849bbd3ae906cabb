#pragma once
// The worker's start, run and clean-up.
#include <string_view>

#include "platform/win32/ipc_clock.hpp"
#include "transmit/worker.hpp"

namespace transmit {

// Runs the worker for `command_line` (argv[1..] joined by single blanks) and returns the process
// exit status. Every step is reported to the main program; nothing here throws.
int ServerMain(std::string_view command_line, platform::Clock& clock);

// Serves the machine line `machine` until the stop request or the first transfer error.
void RunMachineLine(Worker& worker, const char* machine);

}  // namespace transmit
