#pragma once
// Small closed solids for the z-level tests (slicing, pocket clearing, roughing, waterline, rest
// machining), each a list of faces of triangles to be fed through the model-building calls
// (test_model). Every solid is closed and wound outward, every edge is shared by exactly two
// triangles (no vertex sits in the middle of another triangle's edge), and every planar face (and
// the hemisphere) is an engine face of its own. Lengths in millimetres; each stays at a few
// hundred triangles.
//
//   cube_solid               the cube 0..20 in x, y and z.
//   through_hole_solid       block 0..40 x 0..30 x 0..15 with a vertical octagonal hole
//                            (circumradius 8, flat sides facing the axes) about (20, 15).
//   pocket_island_solid      block 0..60 x 0..40 x 0..20 with a flat-bottom pocket 10..50 x 8..32
//                            down to z 8, holding the island 24..36 x 15..25 up to z 14.
//   hemisphere_plate_solid   a round plate (a regular polygon of circumradius 30 about the z axis)
//                            0..5 high with a hemisphere of radius 20 on it, centred at (0, 0, 5);
//                            `segments` around, `rings` bands up to the pole.
//   stepped_block_solid      0..60 x 0..40, three steps of 20 in x rising to z 10, 20 and 30.
//   t_block_solid            a slab 0..50 x 0..40 x 12..20 on the post 15..35 x 10..30 x 0..12: the
//                            slab overhangs the post on every side.
//   tower_moat_solid         a base 0..60 x 0..60 x 0..10 with a square moat 10..50 x 10..50 down to z 5
//                            around a tower 20..40 x 20..40 rising to z 25: below the tower's foot
//                            the section gains two outer levels.
//   post_plate_solid         a plate 0..40 x 0..40 x 0..5 with a thin round post (a regular polygon
//                            of `segments` sides, circumradius 1) about (20, 20) up to z 15: its
//                            section has many short sides.
//   notched_rim_solid        a block 0..20 x 0..10 whose top (one curved face of four triangles)
//                            rises from z 3 along y 0 to a back rim at z 5 that dips to the vertex
//                            (12, 10, 4): its section at z 4 is two islands that touch only there.
//   arm_under_wall_solid     a back 0..5 x 0..40, a wall 0..50 x 25.5..40 along it and an arm
//                            0..20 x 0..20 reaching out from it under the wall, all 0..10 high: a
//                            slot 5.5 wide between the arm and the wall, too narrow for a 6 mm
//                            cutter, round whose mouth a pass turns sharply.
//
// The planar_faces lists name the faces that are flat (all but the hemisphere).
#include <vector>

#include "engine/core/tests/support/mesh_builders.hpp"

struct test_solid {
  test_faces faces;
  std::vector<int> planar_faces;
};

test_solid cube_solid();
test_solid through_hole_solid();
test_solid pocket_island_solid();
test_solid hemisphere_plate_solid(int segments = 24, int rings = 6);
test_solid stepped_block_solid();
test_solid t_block_solid();
test_solid tower_moat_solid();
test_solid post_plate_solid(int segments = 32);
test_solid notched_rim_solid();
test_solid arm_under_wall_solid();

// The solid with every triangle wound the other way round (normals into the material).
test_solid inside_out(test_solid solid);

// Measurements of the solids above, for the tests' expectations.
namespace solid_sizes {
inline constexpr double cube_side = 20.0;
inline constexpr double hole_x = 20.0, hole_y = 15.0, hole_radius = 8.0, hole_block_height = 15.0;
inline constexpr double pocket_floor = 8.0, island_top = 14.0, pocket_block_height = 20.0;
inline constexpr double plate_top = 5.0, plate_radius = 30.0, hemisphere_radius = 20.0;
inline constexpr double step_heights[3] = {10.0, 20.0, 30.0};
inline constexpr double post_top = 12.0, slab_top = 20.0;
inline constexpr double base_top = 10.0, moat_floor = 5.0, tower_top = 25.0;
inline constexpr double thin_post_x = 20.0, thin_post_y = 20.0, thin_post_radius = 1.0, thin_post_top = 15.0;
inline constexpr double notch_x = 12.0, notch_z = 4.0, notched_rim_top = 5.0;
inline constexpr double arm_side = 20.0, arm_slot_width = 5.5, arm_block_height = 10.0;
}  // namespace solid_sizes
