#pragma once
// Process-wide state of the roughing code that points into pool memory. The engine free
// forgets it (forget_roughing_state), so that nothing reads a freed record after the next start.
class kez_profile;

// The pocket being cleared: set by the level clearing, read by the pocket clearing utilities
// (its children are its islands). Null when no pocket is being cleared.
extern kez_profile* current_pocket;

// Sets every pointer above to null.
void forget_roughing_state();
