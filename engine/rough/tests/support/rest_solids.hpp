#pragma once
// Small closed solids for the rest-machining tests, built as the shared solid fixtures are (every
// planar face an engine face of its own, every edge shared once each way):
//
//   plate_block_solid    the plate 0..60 x 0..40 x 0..5 with the block 20..40 x 12..28 standing
//                        on it, `height` tall. Faces: 0 bottom, 1-4 the plate's sides, 5 the
//                        plate's top (a ring around the block), 6-9 the block's sides (y 12, x 40,
//                        y 28, x 20), 10 the block's top.
//   fillet_corner_solid  the profile in x, z extruded over y 0..30: a floor at z 0 (x 0..25), a
//                        concave fillet of radius 3 (x 25..28, in `bands` facets), a wall at x 28
//                        up to z 15, a top (x 28..40), on a base down to z -5. Faces: 0 the floor,
//                        1 the fillet, 2 the wall, 3 the top, 4 the side at x 40, 5 the bottom,
//                        6 the side at x 0, 7 and 8 the ends at y 0 and y 30. With `upright_band`
//                        the fillet face also holds the wall's first millimetre above it, so
//                        that it meets the wall with facets that stand upright.
#include "engine/core/tests/support/solid_fixtures.hpp"

test_solid plate_block_solid(double height);
test_solid fillet_corner_solid(int bands = 6, bool upright_band = false);

namespace rest_solid_sizes {
inline constexpr double plate_top = 5.0;
inline constexpr double block_x0 = 20.0, block_x1 = 40.0, block_y0 = 12.0, block_y1 = 28.0;
inline constexpr double fillet_radius = 3.0, fillet_start = 25.0, wall_x = 28.0, wall_top = 15.0;
}  // namespace rest_solid_sizes
