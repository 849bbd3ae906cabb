#pragma once
// The radial patterns' factories and driver entry. The patterns never own their boundaries.
#include <cstdint>

class driver;
class kez_wire;
class method_var;
struct fm_position;

// The radial pattern about the centre. An open boundary is refused with engine message 0, a
// centre outside it (cast along +x) with engine message 18, both on the debug line as they
// stand: null.
driver* make_radial_driver(kez_wire* boundary, const fm_position* centre, double radial_angle,
                           double min_stepfwd, double ftol, std::int32_t transition,
                           std::int32_t zig_zag, std::int32_t radialout, double start_angle,
                           double end_angle, std::int32_t boundary_c);

// The same between an inner and an outer boundary; both must be closed and hold the centre (the
// inner one is tested first).
driver* make_radial2_driver(kez_wire* outer, kez_wire* inner, const fm_position* centre,
                            double radial_angle, double min_stepfwd, double ftol,
                            std::int32_t transition, std::int32_t zig_zag, std::int32_t radialout,
                            double start_angle, double end_angle, std::int32_t boundary_c);

// The centre is multiplied by the record's scale factor in place. Without an outer boundary
// nothing is made: out keeps what it held, and the result says whether that is a driver.
// Otherwise each boundary is offset by tool diameter x scale x 0.5 (boundary_c 0: the outer one
// inwards, the inner one outwards; 2: the other way round) when that gives exactly one profile,
// and the one- or two-boundary pattern is made: 1 with the driver in out, or 0 with out null.
int kez_create_radial_driver(method_var* record, kez_wire* outer, kez_wire* inner,
                             double tool_diameter, fm_position* centre, driver** out,
                             double start_angle, double end_angle);
