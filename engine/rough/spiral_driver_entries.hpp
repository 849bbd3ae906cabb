#pragma once
// The spiral pattern's factory and driver entry. Entries return 1 with the new driver in out, or
// 0 with out null.
#include <cstdint>

class driver;
class kez_wire;
class method_var;

// The spiral pattern over the closed boundary, which it takes over (deleted with the pattern);
// its direction flag set to 0. An open boundary is refused with engine message 0 on the debug
// line (shown as it stands), a step over of 1e-6 or less silently: null, the boundary still the
// caller's.
driver* make_spiral_driver(kez_wire* boundary, double step_over, double min_stepfwd, double ftol,
                           std::int32_t transition, std::int16_t spiral_in,
                           std::int32_t boundary_c);

// The spiral pattern of the record over a copy of the boundary, offset by tool diameter x 0.5 to
// side 1 (boundary_c 0) or 2 (boundary_c 2) when that gives exactly one profile. The caller's
// boundary is never changed or freed.
int kez_create_spiral_driver(method_var* record, kez_wire* boundary, double tool_diameter,
                             driver** out);
