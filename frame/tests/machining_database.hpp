#pragma once
// Test helper: tools and machinings written straight into the stand-in's machining database, as
// the operation commands leave them (a tool element, an operation element holding the toolpath,
// a machining element under it).
#include <cstdint>
#include <vector>

#include "platform/host/host_api.hpp"

namespace frame_test {

// A toolpath point (metres) with its move type and the position of the next point (0: none).
inline K_GOTO toolpath_point(double x, double y, double z, uint8_t type, uint32_t next) {
  K_GOTO g{x, y, z, 0, type == goto_feed ? 0.5f : 0.0f};
  g.set_type(type);
  g.set_link(next);
  return g;
}

inline K_TOOL tool_of_kind(uint8_t kind, double diameter) {
  K_TOOL tool;
  tool.kind = kind;
  tool.diameter = diameter;
  tool.usable_length = 3 * diameter;
  tool.length = 5 * diameter;
  return tool;
}

inline uint32_t add_tool(const K_TOOL& tool) {
  K_MACH_ELEM element(new K_TOOL(tool));
  uint32_t id = 0;
  EXPECT_EQ(DB_append_mach_element(nullptr, &element, 0, &id), 1);
  return id;
}

// Stores `operation` (taken over) with `points` as its toolpath, and a machining under it.
inline uint32_t add_machining(K_OPERATION* operation, uint32_t tool_id, const std::vector<K_GOTO>& points = {}) {
  operation->tool_id = tool_id;
  K_MACH_ELEM element(operation);
  K_TOOLPATH path;
  path.New(uint32_t(points.size() + 1));
  for (const K_GOTO& g : points) path.AppendGoto(g);
  uint32_t operation_id = 0, id = 0;
  EXPECT_EQ(DB_append_mach_element(&path, &element, 0, &operation_id), 1);
  K_MACH_ELEM machining(new K_MACHINING{});
  EXPECT_EQ(DB_append_mach_element(nullptr, &machining, operation_id, &id), 1);
  return id;
}

}  // namespace frame_test
