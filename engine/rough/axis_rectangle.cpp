#include "engine/rough/axis_rectangle.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"

namespace {

// The corner test's own angle tolerance, finer than the engine's.
constexpr double angle_tolerance = 1e-9;
constexpr double quarter_turn = std::numbers::pi / 2;

double segment_angle(const kez_coords* a, const kez_coords* b) {
  return vector_angle_xy(kez_vector(a->point(), b->point()));
}

bool near(double v, double target) { return std::fabs(v - target) <= angle_tolerance; }

// Consecutive segments at a right angle, allowing for the wrap between 3 pi / 2 and 0.
bool right_angle(double earlier, double later) {
  if (near(std::fabs(earlier - later), quarter_turn)) return true;
  const bool earlier_zero = earlier < angle_tolerance, later_zero = later < angle_tolerance;
  if (!earlier_zero && !later_zero) return false;
  return near(earlier_zero ? later : earlier, 3 * quarter_turn);
}

// The first segment along an axis: with right angles at every corner, so are all four.
bool along_an_axis(double angle) {
  for (int k = 0; k <= 4; ++k)
    if (near(angle, k * quarter_turn)) return true;
  return false;
}

bool leftmost_edge_passes(const kez_wire& contour) {
  kez_coords *v = nullptr, *s = nullptr;
  if (!contour.leftmost_vertex(&v, &s)) return false;
  const kez_vector d(v->point(), s->point());
  if (std::fabs(std::fabs(d.y) - 1.0) <= kez_coordinate_tolerance) return std::hypot(d.x, d.z) <= kez_zero_length;
  if (std::fabs(std::fabs(d.x) - 1.0) <= kez_coordinate_tolerance) return std::hypot(d.y, d.z) <= kez_zero_length;
  return true;
}

}  // namespace

int is_axis_rectangle(const kez_wire* contour) {
  if (contour == nullptr || contour->count != 5) return 0;
  double angle[4];
  const kez_coords* n = contour->head;
  for (int k = 0; k < 4; ++k, n = n->next) angle[k] = segment_angle(n, n->next);
  for (int k = 0; k < 4; ++k)
    if (!right_angle(angle[k], angle[(k + 1) % 4])) return 0;
  if (!along_an_axis(angle[0])) return 0;
  return leftmost_edge_passes(*contour) ? 1 : 0;
}
