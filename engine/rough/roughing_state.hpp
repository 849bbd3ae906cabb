#pragma once
// Process-wide state of the roughing code that points into pool memory. The engine free
// forgets it (forget_roughing_state), so that nothing reads a freed record after the next start.
// One roughing run exists at a time.
struct fm_grid;
struct kez_rough_mthd_var;
class kez_profile;
class tool;

// The pocket being cleared: set by the level clearing, read by the pocket clearing utilities
// (its children are its islands). Null when no pocket is being cleared.
extern kez_profile* current_pocket;

// What the clearing and linking code of a roughing run reads instead of taking arguments. Set
// by the roughing run at its start and cleared at its end; all null between runs.
struct kez_rough_context {
  fm_grid* grid = nullptr;
  tool* cutter = nullptr;
  void* unused = nullptr;  // nothing sets it
  kez_rough_mthd_var* record = nullptr;
  kez_profile* stock = nullptr;  // a copy of the run's stock contour, owned by the run
};
extern kez_rough_context rough_context;

// Sets every pointer above to null and empties the zig-zag result list.
void forget_roughing_state();
