#pragma once
// Building and reading wires in engine tests, and comparing closed loops cyclically (a loop is the
// same whatever node it starts at).
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/wire.hpp"

struct xyz {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A new wire (or fills `into`) through append_point.
kez_wire* make_wire(const std::vector<xyz>& points);
// The same as a new profile.
kez_profile* make_profile(const std::vector<xyz>& points);
void fill_wire(kez_wire& into, const std::vector<xyz>& points);
// The closed square (x0, y0)-(x0 + side, y0 + side) at z, counter-clockwise unless clockwise.
std::vector<xyz> square_points(double x0, double y0, double side, double z = 0.0, bool clockwise = false);
// The closed circle of radius r about (cx, cy) at z 0 through n evenly spaced nodes from angle 0,
// counter-clockwise; the first node is repeated last.
std::vector<xyz> circle_points(double cx, double cy, double r, int n);

// The nodes from head to tail.
std::vector<xyz> wire_points(const kez_wire& wire);
std::vector<int> wire_kinds(const kez_wire& wire);
// Checks the links (prev and next agree, head and tail ends) and that count matches.
bool wire_links_sound(const kez_wire& wire);

// Empty when the two closed loops (first point repeated last) hold the same cycle in the same
// direction, within 1e-9 per coordinate; else a text telling what differs.
std::string loop_difference(const std::vector<xyz>& actual, const std::vector<xyz>& expected);
std::string point_list_text(const std::vector<xyz>& points);
