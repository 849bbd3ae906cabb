/*
 * Backs the process clock with the standard steady clock and thread sleep, turning a sleep of zero
 * into one millisecond.
 */
#include "platform/win32/ipc_clock.hpp"

#include <chrono>
#include <thread>

namespace platform {

uint64_t SteadyClock::now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::sleep_ms(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms == 0 ? 1 : ms));
}

}  // namespace platform
