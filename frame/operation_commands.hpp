#pragma once
// Menu commands 3 to 10: each defines one milling operation and computes it at once. The flow:
// a valid piece, a tool, the operation's dialog, the tool preview while the user picks what the
// kind needs, the operation's box, and the kind's computation driver.
#include <cstdint>

#include "frame/operation.hpp"

// A picked curve: the host polyline it gives (metres), the element and its x/y bounds.
struct PickedCurve {
  Polyline polyline;
  K_ELEMENT element;
  PICK_PAR pick;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

  // Picks a curve with `prompt` and makes it a polyline of at least two points: 1, else 0.
  int16_t pick_boundary(const char16_t* prompt);
  // The picked element as a polyline; 0 when it cannot be converted or gives one point.
  int16_t polygonise_picked_curve();
  void update_xy_bounds();
};

// Picks a point element; its coordinates in `out`. 1 when picked.
int16_t pick_point_position(const char16_t* prompt, K_POINT& out);

// The operation object of menu command `cmd` (3 to 10), or null when this build has none of
// that kind (or no memory for it).
MachiningMethod* make_operation(unsigned cmd);
// True when this build computes the kind of menu command `cmd` (3 to 10): constant Z only while
// the engine has its waterline entry.
bool operation_kind_built(unsigned cmd);

// Menu command `cmd` (3 to 10). 1 when the operation reached its computation driver (whatever
// the driver's result), 0 when the user cancelled or a check stopped the command.
int16_t define_operation(unsigned cmd);
