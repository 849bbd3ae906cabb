/*
 * Edits a chain of points in place and converts it to and from a linked wire.
 */
#include "engine/core/arc_polyline.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/tolerances.hpp"

void arc_polyline::append(const fm_position& p) {
  if (!nodes.empty() && same_point(nodes.back(), p) != 0) return;
  nodes.push_back(p);
}

void arc_polyline::reverse() { std::reverse(nodes.begin(), nodes.end()); }

void arc_polyline::set_z(double z) {
  // Only the first point is compared, so if it already lies at z the others are left as they are.
  if (nodes.empty() || std::fabs(nodes.front().z - z) < kez_coordinate_tolerance) return;
  for (fm_position& p : nodes) p.z = z;
}

void arc_polyline::transform(const kez_transf& t) {
  for (fm_position& p : nodes) kez_transf::apply_point(p, &t);
}

kez_wire* make_wire(const arc_polyline& chain) {
  auto* wire = new kez_wire;
  // A single point forms no segment, so the loop below would lose it.
  if (chain.count() == 1) wire->append_point(chain.front());
  for (int i = 1; i < chain.count(); ++i) wire->add_segment(chain.nodes[i - 1], chain.nodes[i]);
  return wire;
}

arc_polyline chain_of(const kez_wire& wire) {
  arc_polyline chain;
  // Pushed directly rather than through append, so coinciding neighbours in the wire are kept.
  for (const kez_coords* n = wire.head; n != nullptr; n = n->next) chain.nodes.push_back(n->point());
  return chain;
}
