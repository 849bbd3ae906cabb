// The transmission worker's process entry: argv[1..] joined by single blanks is its command line.
#include <new>
#include <string>

#include "platform/win32/ipc_clock.hpp"
#include "transmit/assertion.hpp"
#include "transmit/server_main.hpp"

int main(int argc, char** argv) {
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  try {
    platform::SteadyClock clock;
    return transmit::ServerMain(command_line, clock);
  } catch (const std::bad_alloc&) {
    transmit::ReportAllocationFailure("CTXRX\\VELDO", 0);
  }
}
