#include "engine/rough/roughing_state.hpp"

kez_profile* current_pocket = nullptr;

void forget_roughing_state() { current_pocket = nullptr; }
