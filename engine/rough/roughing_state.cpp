/*
 * Defines the roughing globals and resets them together, replacing rough_context with a
 * default-built one.
 */
#include "engine/rough/roughing_state.hpp"

#include "engine/rough/zigzag_pocket_strokes.hpp"

kez_profile* current_pocket = nullptr;
kez_rough_context rough_context;

void forget_roughing_state() {
  current_pocket = nullptr;
  rough_context = kez_rough_context();
  zigzag_results().elements.clear();
}
