#pragma once
// The node chain that the arc conversions and the lead moves build: points in order, a point equal
// to the last one (each coordinate within 1e-6) is not appended again, as on a polyline.
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"

struct arc_polyline {
  std::vector<fm_position> nodes;

  int count() const { return static_cast<int>(nodes.size()); }
  bool empty() const { return nodes.empty(); }
  const fm_position& front() const { return nodes.front(); }
  const fm_position& back() const { return nodes.back(); }

  // Appends p unless it equals the last node.
  void append(const fm_position& p);
  void reverse();
  // When the first node's z differs from z by 1e-6 or more, every node gets z; else nothing.
  void set_z(double z);
  // kez_transf::apply_point on every node.
  void transform(const kez_transf& t);
};

// A new wire of the chain's nodes, segment by segment.
kez_wire* make_wire(const arc_polyline& chain);
// The nodes of a wire, from its head.
arc_polyline chain_of(const kez_wire& wire);
