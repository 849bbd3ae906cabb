/*
 * Builds wires and profiles from plain point lists, reads them back into vectors and compares
 * closed loops. Construction goes through append_point, while reading follows the next pointers
 * from head to tail, so the two can be held against each other. Loop comparison works on the
 * vectors alone and reports its result as text, ready for a test's failure message.
 */
#include "wire_shapes.hpp"

#include <cmath>
#include <numbers>
#include <sstream>

// The caller owns the returned wire and must delete it or hand it on.
kez_wire* make_wire(const std::vector<xyz>& points) {
  auto* wire = new kez_wire();
  fill_wire(*wire, points);
  return wire;
}

kez_profile* make_profile(const std::vector<xyz>& points) {
  auto* profile = new kez_profile();
  fill_wire(*profile, points);
  return profile;
}

void fill_wire(kez_wire& into, const std::vector<xyz>& points) {
  for (const xyz& p : points) into.append_point(fm_position(p.x, p.y, p.z));
}

std::vector<xyz> square_points(double x0, double y0, double side, double z, bool clockwise) {
  std::vector<xyz> ccw = {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}, {x0, y0, z}};
  // The reversed order keeps the same starting corner, so only the direction changes.
  if (clockwise) return {ccw[0], ccw[3], ccw[2], ccw[1], ccw[0]};
  return ccw;
}

std::vector<xyz> circle_points(double cx, double cy, double r, int n) {
  std::vector<xyz> p;
  for (int i = 0; i <= n; ++i) {
    // The modulo brings the last node back to angle 0 exactly; cos and sin of 2 pi would differ
    // from the first node by rounding.
    const double a = 2 * std::numbers::pi * (i % n) / n;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
  }
  return p;
}

std::vector<xyz> wire_points(const kez_wire& wire) {
  std::vector<xyz> out;
  for (const kez_coords* n = wire.head; n != nullptr; n = n->next) out.push_back({n->x, n->y, n->z});
  return out;
}

std::vector<int> wire_kinds(const kez_wire& wire) {
  std::vector<int> out;
  for (const kez_coords* n = wire.head; n != nullptr; n = n->next) out.push_back(n->kind);
  return out;
}

// Each node's prev must be the node just visited. The walk gives up as soon as it has seen more
// nodes than count, so a next chain that runs in a circle still ends.
bool wire_links_sound(const kez_wire& wire) {
  if (wire.head == nullptr) return wire.tail == nullptr && wire.count == 0;
  if (wire.head->prev != nullptr || wire.tail->next != nullptr) return false;
  int n = 0;
  const kez_coords* last = nullptr;
  for (const kez_coords* node = wire.head; node != nullptr; node = node->next) {
    if (node->prev != last) return false;
    last = node;
    if (++n > wire.count) return false;
  }
  return last == wire.tail && n == wire.count;
}

namespace {
bool same(const xyz& a, const xyz& b) {
  return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
}
}  // namespace

// Prints with the stream's default six significant digits, so points that loop_difference tells
// apart can look alike in the text.
std::string point_list_text(const std::vector<xyz>& points) {
  std::ostringstream out;
  for (const xyz& p : points) out << "(" << p.x << "," << p.y << "," << p.z << ")";
  return out.str();
}

std::string loop_difference(const std::vector<xyz>& actual, const std::vector<xyz>& expected) {
  auto describe = [&](const char* what) {
    return std::string(what) + ": got " + point_list_text(actual) + " expected " + point_list_text(expected);
  };
  if (actual.size() != expected.size()) return describe("node counts differ");
  // The sizes are equal here, so both lists are empty or both hold one point; two empty lists
  // count as the same.
  if (actual.size() < 2) return same(actual.empty() ? xyz{} : actual[0], expected.empty() ? xyz{} : expected[0]) ? "" : describe("differ");
  if (!same(actual.front(), actual.back())) return describe("actual loop is not closed");
  if (!same(expected.front(), expected.back())) return describe("expected loop is not closed");
  const std::size_t n = actual.size() - 1;  // distinct nodes of the cycle
  for (std::size_t shift = 0; shift < n; ++shift) {
    bool all = true;
    // Tries every rotation of the expected cycle. Nodes 1 2 3 1 match 3 1 2 3 at shift 1, while a
    // reversed loop of distinct nodes matches at no shift.
    for (std::size_t i = 0; i < n && all; ++i) all = same(actual[i], expected[(i + shift) % n]);
    if (all) return "";
  }
  return describe("different cycles");
}
