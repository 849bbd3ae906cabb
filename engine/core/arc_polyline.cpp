#include "engine/core/arc_polyline.hpp"

#include <algorithm>
#include <cmath>

namespace {

bool same_point(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

}  // namespace

void arc_polyline::append(const fm_position& p) {
  if (!nodes.empty() && same_point(nodes.back(), p)) return;
  nodes.push_back(p);
}

void arc_polyline::reverse() { std::reverse(nodes.begin(), nodes.end()); }

void arc_polyline::set_z(double z) {
  if (nodes.empty() || std::fabs(nodes.front().z - z) < 1e-6) return;
  for (fm_position& p : nodes) p.z = z;
}

void arc_polyline::transform(const kez_transf& t) {
  for (fm_position& p : nodes) kez_transf::apply_point(p, &t);
}
