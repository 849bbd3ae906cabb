#pragma once
// The pattern generators of the finishing methods: the factories check the boundary and make the
// pattern; the entries first shrink or grow the boundary by half the tool diameter as the
// record's boundary_c asks (0: to side 1, 2: to side 2, anything else: as it is). The offset
// replaces the boundary only when it gives exactly one profile; the caller's boundary is never
// changed or freed, and offset results not used stay in their pool.
//
// Entries return 1 with the new driver in out, or 0 with out null.
#include <cstdint>

class driver;
class kez_wire;
class method_var;

// The parallel pattern over a closed boundary, its direction flag set to 0 and toggled. An open
// boundary is refused with engine message 0 on the debug line (shown as it stands): null.
driver* make_parallel_driver(kez_wire* boundary, double step_over, double stroke_angle,
                             double min_stepfwd, double ftol, std::int32_t transition,
                             std::int32_t zig_zag, std::int32_t boundary_c,
                             std::int32_t limit_stroke);

// The parallel pattern of the record over the boundary offset by tool diameter x 0.5.
int kez_create_parallel_driver(method_var* record, kez_wire* boundary, double tool_diameter,
                               driver** out);

// The drive-curve pattern: the profile walker along the curve (any polyline), not offset.
int kez_create_drive_curve_driver(method_var* record, kez_wire* curve, driver** out);

// The boundary offset by d to side 1 or 2 when it gives exactly one profile, else the boundary.
kez_wire* offset_boundary(kez_wire* boundary, double d, short side);
