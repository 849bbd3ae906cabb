/*
 * Writes a debug line for a contour, showing the counter's value from before the increment.
 */
#include "engine/rough/contour_progress.hpp"

#include "engine/core/frame_services.hpp"

namespace {

constexpr int progress_message = 17;

}  // namespace

void announce_contour(int level, int* counter) {
  debug_line(kez_format_engine_message(progress_message, {level, *counter}));
  ++*counter;
}
