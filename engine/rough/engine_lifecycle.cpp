#include "engine/rough/engine_lifecycle.hpp"

#include "engine/core/frame_services.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/rough/roughing_state.hpp"

kez_engine_start_flags kez_engine_flags;

namespace {
constexpr int started_twice_message = 15;
}

int kez_init_engine_data() {
  if (kez_engine_flags.first_start != 0) return 1;
  if (kez_engine_flags.started == 0) {
    kez_engine_flags.started = 1;
    return 1;
  }
  debug_line(kez_format_engine_message(started_twice_message));
  return 0;
}

int kez_free_engine_data() {
  kez_engine_flags.first_start = 0;
  kez_free_all_pools();
  forget_roughing_state();
  // Cleared, not inverted: the frame frees its data even when its initialisation stopped before
  // the engine start, and two frees in a row must not refuse the next start.
  kez_engine_flags.started = 0;
  return 1;
}
