/*
 * Readings go through one replaceable function pointer; the default steady clock has an arbitrary
 * origin, so only differences between readings mean anything.
 */
#include "engine/rough/z_level_clock.hpp"

#include <chrono>

namespace {

std::int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

z_level_clock installed = steady_ms;

}  // namespace

void set_z_level_clock(z_level_clock clock) { installed = clock != nullptr ? clock : steady_ms; }

std::int64_t z_level_clock_ms() { return installed(); }
