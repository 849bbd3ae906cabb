/*
 * Builds two closed test solids face by face, the order of the calls fixing each face's index.
 * Planar faces go through one helper that also records their index, while the fillet is added
 * directly and so stays out of that record. Neighbouring faces are made from the same loops or
 * profile points, so that their edges meet exactly.
 */
#include "engine/rough/tests/support/rest_solids.hpp"

#include <cmath>
#include <numbers>

namespace {

const kez_vector up(0, 0, 1), down(0, 0, -1);

// The loop is taken by value, so the caller's own keeps its height and can be used again.
std::vector<fm_position> at_height(std::vector<fm_position> loop, double z) {
  for (fm_position& p : loop) p.z = z;
  return loop;
}

void flat(test_solid& s, const test_face& f) {
  // The index is taken before the face is added, when the size is still the new face's position.
  s.planar_faces.push_back(static_cast<int>(s.faces.size()));
  s.faces.push_back(f);
}

// The quad of the profile segment a-b (x, z) between y 0 and y depth, facing out of the profile
// when it runs clockwise seen from -y (the material on its right, z up).
void extruded(test_face& face, const fm_position& a, const fm_position& b, double depth) {
  // For the floor, a (0, 0), b (25, 0) and depth 30 give (b0 - a0) x (b1 - a0) = (0, 0, 750),
  // which points up, out of the material.
  const fm_position a0(a.x, 0, a.z), b0(b.x, 0, b.z), a1(a.x, depth, a.z), b1(b.x, depth, b.z);
  face.push_back({a0, b0, b1});
  face.push_back({a0, b1, a1});
}

}  // namespace

test_solid plate_block_solid(double height) {
  using namespace rest_solid_sizes;
  const std::vector<fm_position> plate = rectangle_loop(0, 0, 60, 40, 0);
  // This loop is both the hole in the plate's top and the foot of the block's walls.
  const std::vector<fm_position> block = rectangle_loop(block_x0, block_y0, block_x1, block_y1, plate_top);
  test_solid s;
  flat(s, polygon_triangles(plate, down));
  for (const test_face& f : loop_walls(plate, plate_top, true)) flat(s, f);
  flat(s, ring_triangles(at_height(plate, plate_top), block, true));
  for (const test_face& f : loop_walls(block, plate_top + height, true)) flat(s, f);
  flat(s, polygon_triangles(at_height(block, plate_top + height), up));
  return s;
}

test_solid fillet_corner_solid(int bands, bool upright_band) {
  using namespace rest_solid_sizes;
  const double depth = 30.0, base = -5.0, right = 40.0;
  // The profile, clockwise seen from -y (x to the right, z up), by face.
  const fm_position floor_start(0, 0, 0), floor_end(fillet_start, 0, 0);
  std::vector<fm_position> arc;
  for (int k = 0; k <= bands; ++k) {
    // The angle runs from 0 to 90 degrees, so the arc goes from (25, 0) to (28, 3); with 6 bands,
    // k = 2 is 30 degrees and gives x 26.5, z 0.402. At least one band is needed, as the count
    // divides.
    const double a = (std::numbers::pi / 2) * k / bands;
    arc.emplace_back(fillet_start + fillet_radius * std::sin(a), 0, fillet_radius - fillet_radius * std::cos(a));
  }
  // The wall below starts at the arc's last point, so it shortens by itself when this point is
  // added.
  if (upright_band) arc.emplace_back(wall_x, 0, fillet_radius + 1.0);
  const std::vector<std::vector<fm_position>> faces = {
      {floor_start, floor_end}, arc, {arc.back(), fm_position(wall_x, 0, wall_top)},
      {fm_position(wall_x, 0, wall_top), fm_position(right, 0, wall_top)},
      {fm_position(right, 0, wall_top), fm_position(right, 0, base)},
      {fm_position(right, 0, base), fm_position(0, 0, base)}, {fm_position(0, 0, base), floor_start}};
  test_solid s;
  std::vector<fm_position> outline;
  for (const std::vector<fm_position>& piece : faces) {
    test_face face;
    for (std::size_t k = 0; k + 1 < piece.size(); ++k) extruded(face, piece[k], piece[k + 1], depth);
    // The comparison is by address: the second piece is the arc, whatever its shape.
    if (&piece == &faces[1]) {
      s.faces.push_back(face);  // curved
    } else {
      flat(s, face);
    }
    // Each piece's last point is left out because the next piece starts with it, and the last
    // piece ends where the first began.
    outline.insert(outline.end(), piece.begin(), piece.end() - 1);
  }
  // The ends of the extrusion.
  flat(s, polygon_triangles(outline, kez_vector(0, -1, 0)));
  std::vector<fm_position> back;
  for (const fm_position& p : outline) back.emplace_back(p.x, depth, p.z);
  flat(s, polygon_triangles(back, kez_vector(0, 1, 0)));
  return s;
}
