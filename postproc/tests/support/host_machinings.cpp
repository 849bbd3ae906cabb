/*
 * Builds test data for the post-processor and stores it in the host's machining database through
 * DB_append_mach_element. Points are made singly and linked into a chain, and a tool is appended
 * first, because its id goes into the operation that uses it. The operation in turn has to be
 * stored before its machining, which is appended under the operation's id. Failed database calls
 * are reported as non-fatal test failures, so the helpers still return an id, 0 if none was
 * written.
 */
#include "postproc/tests/support/host_machinings.hpp"

#include <gtest/gtest.h>

#include "platform/host/host_api.hpp"

namespace post::test {

K_GOTO point(double x, double y, double z, uint8_t type, float feed) {
  K_GOTO g{x, y, z, 0, feed};
  g.set_type(type);
  return g;
}

std::vector<K_GOTO> chain(std::vector<K_GOTO> points) {
  // Links are positions counted from 1, so index i points to i + 2: three points get the links 2,
  // 3 and 0.
  for (size_t i = 0; i < points.size(); ++i) points[i].set_link(i + 1 < points.size() ? uint32_t(i + 2) : 0);
  return points;
}

K_TOOL tool(uint8_t kind, double diameter, float spindle_speed, float feed) {
  K_TOOL t;
  t.kind = kind;
  t.diameter = diameter;
  t.length = 0.05;
  t.spindle_speed = spindle_speed;
  t.feed = feed;
  t.safety_distance = 0.002f;
  t.corner_radius = kind == tool_bull ? 0.001 : 0;
  return t;
}

uint32_t add_tool(const K_TOOL& t) {
  K_MACH_ELEM element(new K_TOOL(t));
  uint32_t id = 0;
  EXPECT_EQ(DB_append_mach_element(nullptr, &element, 0, &id), 1);
  return id;
}

uint32_t add_machining(uint32_t tool_id, const std::vector<K_GOTO>& points, int kind_code) {
  K_OPERATION* op = nullptr;
  switch (kind_code) {
    case 101: op = new K_CONSTANTZOP; break;
    case 102: op = new K_RADIALOP; break;
    case 103: op = new K_SPIRALOP; break;
    case 104: op = new K_3DROUGHOP; break;
    case 105: op = new K_SINGLEDRIVEOP; break;
    default: op = new K_PPLANEOP; break;
  }
  op->tool_id = tool_id;
  K_MACH_ELEM operation(op);
  K_TOOLPATH path;
  // Without points the path is never created and the operation is stored with a null path, which
  // differs from storing an empty toolpath.
  if (!points.empty()) {
    EXPECT_EQ(path.New(uint32_t(points.size())), 1);
    for (const K_GOTO& g : points) EXPECT_EQ(path.AppendGoto(g), 1);
  }
  uint32_t op_id = 0, machining_id = 0;
  EXPECT_EQ(DB_append_mach_element(points.empty() ? nullptr : &path, &operation, 0, &op_id), 1);
  K_MACH_ELEM machining(new K_MACHINING{});
  EXPECT_EQ(DB_append_mach_element(nullptr, &machining, op_id, &machining_id), 1);
  return machining_id;
}

}  // namespace post::test
