#include "engine/core/point_in_profile.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/line_hits.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"

namespace {

constexpr double one_degree = std::numbers::pi / 180;

bool on_a_node_xy(const kez_wire& wire, const fm_position& p) {
  for (const kez_coords* n = wire.head; n != nullptr; n = n->next)
    if (std::fabs(n->x - p.x) < kez_coordinate_tolerance && std::fabs(n->y - p.y) < kez_coordinate_tolerance) return true;
  return false;
}

bool some_hit_on_a_node(const kez_wire& wire, const fm_ray& ray, const kez_hit& hits) {
  kez_coords *prev = nullptr, *next = nullptr;
  for (const Hit* h = hits.first; h != nullptr; h = h->next)
    if (wire.vertex_neighbours(ray.point_at(h->t), &prev, &next)) return true;
  return false;
}

}  // namespace

int point_in_profile(const kez_wire& wire, const kez_vector& direction, const fm_position& p) {
  if (wire.head == nullptr) return 0;
  // A node meets a node in every direction: no cast could decide it.
  if (on_a_node_xy(wire, p)) return 1;
  // Cast in the plane of the wire, so that hit points and nodes are compared at one z.
  fm_ray ray(fm_position(p.x, p.y, wire.head->z), direction);
  kez_transf turn;
  kez_transf::set_rotation(&turn, one_degree, kez_vector(0.0, 0.0, 1.0));
  for (int recast = 0;; ++recast) {
    const kez_hit hits(ray, wire);
    if (hits.count == 0) return 0;
    if (recast == kez_point_in_profile_recasts || !some_hit_on_a_node(wire, ray, hits)) return hits.count % 2;
    fm_position d(ray.direction.x, ray.direction.y, ray.direction.z);
    kez_transf::rotate_point(d, &turn);
    ray.direction.set(d.x, d.y, d.z);
  }
}
