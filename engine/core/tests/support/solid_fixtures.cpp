/*
 * Assembles test solids face by face from outline loops, using the polygon, ring and wall
 * builders. Each solid function collects its faces in a solid_builder, which also notes the
 * indices of the flat ones. Where two faces meet, both take their boundary from the same loop or
 * the same corner values, moved in height if needed, because the solid closes only if the shared
 * vertices are identical. Each face is given the direction that leads out of the material.
 */
#include "engine/core/tests/support/solid_fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

const kez_vector up(0, 0, 1), down(0, 0, -1);

// Appends faces, recording which of them are flat.
struct solid_builder {
  test_solid solid;
  void flat(test_face f) {
    // Taken before the push, the size is the index the new face is about to get.
    solid.planar_faces.push_back(static_cast<int>(solid.faces.size()));
    solid.faces.push_back(std::move(f));
  }
  void flat(const test_faces& fs) {
    // Each wall becomes a face of its own, with its own entry in planar_faces.
    for (const test_face& f : fs) flat(f);
  }
  void curved(test_face f) { solid.faces.push_back(std::move(f)); }
};

// The rectangle's faces of a box: bottom, top and four walls.
void add_box(solid_builder& b, double x0, double y0, double z0, double x1, double y1, double z1) {
  b.flat(polygon_triangles(rectangle_loop(x0, y0, x1, y1, z0), down));
  b.flat(polygon_triangles(rectangle_loop(x0, y0, x1, y1, z1), up));
  b.flat(loop_walls(rectangle_loop(x0, y0, x1, y1, z0), z1, true));
}

// Works on a copy and leaves x and y untouched, so the raised loop stands exactly over the
// original and matches the top of walls built on it.
std::vector<fm_position> at_height(std::vector<fm_position> loop, double z) {
  for (fm_position& p : loop) p.z = z;
  return loop;
}

// The staircase outline of the stepped block in the plane y, counter-clockwise seen from -y
// when `front`.
std::vector<fm_position> staircase(double y, bool front) {
  // The heights 10, 20 and 30 are written out here, while the risers and treads of the stepped
  // block use step_heights; the two must agree or the solid does not close.
  std::vector<fm_position> loop = {{0, y, 0},   {60, y, 0},  {60, y, 30}, {40, y, 30},
                                   {40, y, 20}, {20, y, 20}, {20, y, 10}, {0, y, 10}};
  if (!front) std::reverse(loop.begin(), loop.end());
  return loop;
}

// A vertical rectangle at x from y0..y1 and z0..z1 facing -x (or +x).
test_face x_wall(double x, double y0, double y1, double z0, double z1, bool facing_minus_x) {
  // The loop is counter-clockwise seen from +x in both cases; the normal handed to
  // polygon_triangles decides which way the triangles face.
  std::vector<fm_position> loop = {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}};
  return polygon_triangles(loop, facing_minus_x ? kez_vector(-1, 0, 0) : kez_vector(1, 0, 0));
}

}  // namespace

test_solid cube_solid() {
  solid_builder b;
  add_box(b, 0, 0, 0, solid_sizes::cube_side, solid_sizes::cube_side, solid_sizes::cube_side);
  return b.solid;
}

test_solid through_hole_solid() {
  using namespace solid_sizes;
  const double top = hole_block_height;
  const std::vector<fm_position> outer = rectangle_loop(0, 0, 40, 30, 0);
  // Starting at half of the 45 degree spacing puts vertices at 22.5 and 67.5 degrees, so four of
  // the eight sides lie parallel to the block's sides.
  const std::vector<fm_position> hole = regular_loop(hole_x, hole_y, hole_radius, 8, 0, std::numbers::pi / 8);
  solid_builder b;
  b.flat(ring_triangles(outer, hole, false));
  b.flat(ring_triangles(at_height(outer, top), at_height(hole, top), true));
  b.flat(loop_walls(outer, top, true));
  // The hole loop is counter-clockwise like the outline, but its material lies outside it, hence
  // false to turn the walls towards the hole.
  b.flat(loop_walls(hole, top, false));
  return b.solid;
}

test_solid pocket_island_solid() {
  using namespace solid_sizes;
  const double top = pocket_block_height;
  const std::vector<fm_position> outer = rectangle_loop(0, 0, 60, 40, 0);
  const std::vector<fm_position> pocket = rectangle_loop(10, 8, 50, 32, pocket_floor);
  const std::vector<fm_position> island = rectangle_loop(24, 15, 36, 25, pocket_floor);
  solid_builder b;
  b.flat(polygon_triangles(outer, down));
  b.flat(loop_walls(outer, top, true));
  // The pocket loop lies at the floor; its raised copy bounds the top face here, while the
  // original bounds the floor and carries the walls.
  b.flat(ring_triangles(at_height(outer, top), at_height(pocket, top), true));
  b.flat(loop_walls(pocket, top, false));
  b.flat(ring_triangles(pocket, island, true));
  b.flat(loop_walls(island, island_top, true));
  b.flat(polygon_triangles(at_height(island, island_top), up));
  return b.solid;
}

// Needs at least one ring, because the plate's top joins ring[0], and at least three segments to
// make a polygon.
test_solid hemisphere_plate_solid(int segments, int rings) {
  using namespace solid_sizes;
  const double r = hemisphere_radius, z0 = plate_top;
  solid_builder b;
  // The plate's outline follows the hemisphere's segments, so that its top is a ring of quads.
  const std::vector<fm_position> plate = regular_loop(0, 0, plate_radius, segments, 0);
  b.flat(polygon_triangles(plate, down));
  b.flat(loop_walls(plate, z0, true));
  // Latitude rings from the base (k = 0) up; the pole is one vertex.
  std::vector<std::vector<fm_position>> ring(rings);
  for (int k = 0; k < rings; ++k) {
    // The angle stops one step short of 90 degrees: four rings lie at 0, 22.5, 45 and 67.5. A ring
    // at the pole would collapse into coincident points.
    const double a = (std::numbers::pi / 2) * k / rings;
    ring[k] = regular_loop(0, 0, r * std::cos(a), segments, z0 + r * std::sin(a));
  }
  b.flat(ring_triangles(at_height(plate, z0), ring[0], true));
  const fm_position pole(0, 0, z0 + r);
  test_face dome;
  for (int k = 0; k < rings; ++k) {
    for (int s = 0; s < segments; ++s) {
      const fm_position& p = ring[k][s];
      const fm_position& q = ring[k][(s + 1) % segments];
      // The last ring closes with one triangle per segment, since a quad would have a top edge of
      // zero length. With 8 segments and 2 rings the dome has 16 + 8 = 24 triangles.
      if (k + 1 == rings) {
        dome.push_back({p, q, pole});
        continue;
      }
      const fm_position& pu = ring[k + 1][s];
      const fm_position& qu = ring[k + 1][(s + 1) % segments];
      dome.push_back({p, q, qu});
      dome.push_back({p, qu, pu});
    }
  }
  // The dome is one face and is left out of planar_faces, as its triangles do not share a plane.
  b.curved(std::move(dome));
  return b.solid;
}

test_solid stepped_block_solid() {
  const double h[3] = {solid_sizes::step_heights[0], solid_sizes::step_heights[1], solid_sizes::step_heights[2]};
  solid_builder b;
  b.flat(polygon_triangles(rectangle_loop(0, 0, 60, 40, 0), down));
  b.flat(polygon_triangles(staircase(0, true), kez_vector(0, -1, 0)));
  b.flat(polygon_triangles(staircase(40, false), kez_vector(0, 1, 0)));
  b.flat(x_wall(0, 0, 40, 0, h[0], true));
  b.flat(x_wall(20, 0, 40, h[0], h[1], true));
  b.flat(x_wall(40, 0, 40, h[1], h[2], true));
  b.flat(x_wall(60, 0, 40, 0, h[2], false));
  // Tread s covers x from 20s to 20(s + 1), so s = 1 spans 20 to 40 at h[1], between the risers at
  // x = 20 and x = 40.
  for (int s = 0; s < 3; ++s) b.flat(polygon_triangles(rectangle_loop(20.0 * s, 0, 20.0 * (s + 1), 40, h[s]), up));
  return b.solid;
}

test_solid t_block_solid() {
  using namespace solid_sizes;
  const std::vector<fm_position> post = rectangle_loop(15, 10, 35, 30, 0);
  const std::vector<fm_position> slab = rectangle_loop(0, 0, 50, 40, post_top);
  solid_builder b;
  b.flat(polygon_triangles(post, down));
  b.flat(loop_walls(post, post_top, true));
  // This is the slab's underside around the post. The post's own top gets no face, because the
  // material continues into the slab there.
  b.flat(ring_triangles(slab, at_height(post, post_top), false));
  b.flat(loop_walls(slab, slab_top, true));
  b.flat(polygon_triangles(at_height(slab, slab_top), up));
  return b.solid;
}

test_solid tower_moat_solid() {
  using namespace solid_sizes;
  const std::vector<fm_position> base = rectangle_loop(0, 0, 60, 60, 0);
  const std::vector<fm_position> moat = rectangle_loop(10, 10, 50, 50, moat_floor);
  const std::vector<fm_position> tower = rectangle_loop(20, 20, 40, 40, moat_floor);
  solid_builder b;
  b.flat(polygon_triangles(base, down));
  b.flat(loop_walls(base, base_top, true));
  b.flat(ring_triangles(at_height(base, base_top), at_height(moat, base_top), true));
  b.flat(loop_walls(moat, base_top, false));
  // The moat floor joins the foot of the moat's walls to the foot of the tower's, so both loops
  // have to lie at moat_floor.
  b.flat(ring_triangles(moat, tower, true));
  b.flat(loop_walls(tower, tower_top, true));
  b.flat(polygon_triangles(at_height(tower, tower_top), up));
  return b.solid;
}

// The square x0..x0 + side (and y) at z, counter-clockwise, each side cut into n pieces: a ring to a
// fine inner loop then needs no long triangles.
std::vector<fm_position> fine_square_loop(double x0, double y0, double side, int n, double z) {
  std::vector<fm_position> loop;
  const fm_position corners[4] = {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
  for (int c = 0; c < 4; ++c) {
    const fm_position &a = corners[c], &b = corners[(c + 1) % 4];
    // Each side leaves out its end corner, which the next side adds as its start. A side of 40
    // with n = 4 gives 0, 10, 20 and 30, and the loop has 4n vertices without repeats.
    for (int k = 0; k < n; ++k)
      loop.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n, z});
  }
  return loop;
}

test_solid post_plate_solid(int segments) {
  using namespace solid_sizes;
  // The division drops the remainder: 32 segments give 8 pieces per side and as many plate
  // vertices as post vertices, while 30 give 7 per side, 28 in all. Below 4 the plate loop would
  // be empty.
  const std::vector<fm_position> plate = fine_square_loop(0, 0, 40, segments / 4, 0);
  const std::vector<fm_position> post = regular_loop(thin_post_x, thin_post_y, thin_post_radius, segments, plate_top);
  solid_builder b;
  b.flat(polygon_triangles(plate, down));
  b.flat(loop_walls(plate, plate_top, true));
  b.flat(ring_triangles(at_height(plate, plate_top), post, true));
  b.flat(loop_walls(post, thin_post_top, true));
  b.flat(polygon_triangles(at_height(post, thin_post_top), up));
  return b.solid;
}

test_solid notched_rim_solid() {
  using namespace solid_sizes;
  const double front = 3.0, width = 20.0, depth = 10.0;
  const fm_position a{0, 0, front}, b{notch_x, 0, front}, e{width, 0, front};
  const fm_position d{0, depth, notched_rim_top}, v{notch_x, depth, notch_z}, f{width, depth, notched_rim_top};
  solid_builder s;
  s.flat(polygon_triangles(rectangle_loop(0, 0, width, depth, 0), down));
  // Point b lies on the straight line from a to e, yet it must be listed: the top face has edges
  // a-b and b-e, and a single edge a-e would not match them.
  s.flat(polygon_triangles({{0, 0, 0}, {width, 0, 0}, e, b, a}, kez_vector(0, -1, 0)));
  s.flat(polygon_triangles({{width, depth, 0}, {0, depth, 0}, d, v, f}, kez_vector(0, 1, 0)));
  s.flat(polygon_triangles({{0, depth, 0}, {0, 0, 0}, a, d}, kez_vector(-1, 0, 0)));
  s.flat(polygon_triangles({{width, 0, 0}, {width, depth, 0}, f, e}, kez_vector(1, 0, 0)));
  // The top is split along b-v into two quads of two triangles each. It goes in as curved because
  // v has its own height on the back rim, so the four triangles need not share a plane.
  s.curved({{a, b, v}, {a, v, d}, {b, e, f}, {b, f, v}});
  return s.solid;
}

test_solid arm_under_wall_solid() {
  using namespace solid_sizes;
  // The wall's near side lies one slot width beyond the arm. The outline turns back to x = 5
  // between them, so a strip 5 wide along x = 0 is all that joins the arm to the wall.
  const double wall = arm_side + arm_slot_width;
  const std::vector<fm_position> outline = {{0, 0, 0},    {arm_side, 0, 0}, {arm_side, arm_side, 0}, {5, arm_side, 0},
                                            {5, wall, 0}, {50, wall, 0},    {50, 40, 0},             {0, 40, 0}};
  solid_builder b;
  b.flat(polygon_triangles(outline, down));
  b.flat(loop_walls(outline, arm_block_height, true));
  b.flat(polygon_triangles(at_height(outline, arm_block_height), up));
  return b.solid;
}

test_solid inside_out(test_solid solid) {
  // Swapping two corners reverses a triangle's winding and so its normal. Faces keep their order,
  // so planar_faces remains valid, and the caller's solid is untouched because this is a copy.
  for (test_face& f : solid.faces)
    for (test_triangle& t : f) std::swap(t.b, t.c);
  return solid;
}
