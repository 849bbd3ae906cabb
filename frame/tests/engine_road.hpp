#pragma once
// Checks of a whole computation against the truth: what the engine returned (recorded on its
// way to the frame) and the piece's own triangles (faceted by the kernel as the piece model was).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/operation_context.hpp"
#include "platform/host/host_records.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace engine_road {

// One engine location: the cutter's position (millimetres) and its point class.
struct Location {
  double x, y, z;
  int point_class;
};
struct Segment {
  int16_t pass_number = 0;
  std::vector<Location> points;
};
using Recorded = std::vector<Segment>;

// Every engine result the frame got since the last clear, copied before the frame frees it.
inline std::vector<Recorded>& recorded() {
  static std::vector<Recorded> all;
  return all;
}

inline Recorded copy_of(const fm_toolpath& result) {
  Recorded out;
  for (int s = 0; s < result.segment_count(); ++s) {
    const toolpath_seg* segment = result.segment_at(s);
    if (!segment) continue;
    Segment copy;
    copy.pass_number = segment->pass_number;
    for (int i = 0; i < segment->count(); ++i)
      if (const kez_cutter_tip* tip = segment->at(i))
        copy.points.push_back({tip->position.x, tip->position.y, tip->position.z, tip->point_class()});
    out.push_back(copy);
  }
  return out;
}

// The engine's drive-path generation, recording each result.
inline void record_drive_paths() {
  recorded().clear();
  static int (*engine)(fm_grid*, ::tool*, driver*, method_var*, fm_toolpath**) = nullptr;
  engine = operation_context().drive_path_toolpath;
  operation_context().drive_path_toolpath = [](fm_grid* grid, ::tool* cutter, driver* pattern, method_var* record,
                                               fm_toolpath** out) {
    const int made = engine(grid, cutter, pattern, record, out);
    if (made && *out) recorded().push_back(copy_of(**out));
    return made;
  };
}

// The engine's roughing generations (spiral and zig-zag), recording each result.
inline void record_rough_paths() {
  recorded().clear();
  using Entry = OperationContext::RoughEntry;
  static Entry spiral = nullptr, zig_zag = nullptr;
  OperationContext& c = operation_context();
  spiral = c.rough_spiral_toolpath;
  zig_zag = c.rough_zigzag_toolpath;
  c.rough_spiral_toolpath = [](const kez_wire* stock, double lo, double hi, fm_grid* grid, ::tool* cutter,
                               MCX_Lin_List* flats, kez_rough_mthd_var* record, MCX_Lin_List* drills, fm_toolpath** out) {
    const int made = spiral(stock, lo, hi, grid, cutter, flats, record, drills, out);
    if (made && *out) recorded().push_back(copy_of(**out));
    return made;
  };
  c.rough_zigzag_toolpath = [](const kez_wire* stock, double lo, double hi, fm_grid* grid, ::tool* cutter,
                               MCX_Lin_List* flats, kez_rough_mthd_var* record, MCX_Lin_List* drills, fm_toolpath** out) {
    const int made = zig_zag(stock, lo, hi, grid, cutter, flats, record, drills, out);
    if (made && *out) recorded().push_back(copy_of(**out));
    return made;
  };
}

// The solid's triangles (millimetres) at the chord tolerance and angle of the piece model.
inline std::vector<test_triangle>& collected() {
  static std::vector<test_triangle> triangles;
  return triangles;
}
inline std::vector<test_triangle> solid_triangles(uint32_t solid, double chord, double angle) {
  collected().clear();
  KernelGoTable saved, ours;
  kernel_get_go_table(&saved);
  ours = saved;
  ours.entries[kernel_go_output_segment] = reinterpret_cast<void*>(+[](const int* info, const double* g, int* error) {
    *error = 0;
    if (info[1] != kernel_primitive_triangle) return;
    auto at = [&](int c) { return fm_position{g[3 * c] * 1000, g[3 * c + 1] * 1000, g[3 * c + 2] * 1000}; };
    collected().push_back({at(0), at(1), at(2)});
  });
  kernel_set_go_table(&ours);
  const double values[2] = {chord, angle};
  const int codes[1] = {facet_option_chord};
  const uint32_t tags[1] = {kernel_make_double_list(2, values)};
  int out = 0, error = 0;
  kernel_render_facets(1, codes, tags, solid, &out, &error);
  kernel_set_go_table(&saved);
  return collected();
}

// Move type and feed of a point class, as the host toolpath promises them.
inline void class_move(int c, float tool_feed, double rate_1, double rate_2, uint8_t& type, float& feed) {
  static const uint8_t types[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x01, 0x01, 0x01, 0x01};
  type = types[c];
  feed = c == 1 || c == 2 || c == 3 ? 0.0f : tool_feed;
  if (c == 8) feed = float(rate_1 * 0.01 * double(tool_feed));
  if (c == 9) feed = float(rate_2 * 0.01 * double(tool_feed));
}

struct Promise {
  float tool_feed = 0;
  double rate_1 = 0, rate_2 = 0;
  bool final_retract = true;
  double clearance_z = 0;  // metres
};

// The stored toolpath is the engine's result in metres: a pass marker before each new pass, one
// point per run of equal locations (the type of the run's last, the feed of its first), and with
// an operation a final rise to the clearance height.
inline void expect_stored_as_engine(const K_TOOLPATH& stored, const Recorded& engine, const Promise& promise) {
  const List<K_GOTO>& points = *stored.points;
  std::vector<uint8_t> types(points.positions() + 2, 0);  // the type each point must end with
  uint32_t p = 1, previous_marker = 0, last_point = 0;
  int last_pass = -1;
  for (const Segment& segment : engine) {
    bool new_pass = segment.pass_number > 0 && segment.pass_number != last_pass;
    if (new_pass) last_pass = segment.pass_number;
    for (const Location& l : segment.points) {
      if (new_pass) {
        ASSERT_NE(points.get(p), nullptr) << p;
        const K_GOTO& marker = *points.get(p);
        EXPECT_EQ(marker.type(), 0x40) << p;
        EXPECT_EQ(marker.z, segment.pass_number) << p;
        EXPECT_EQ(marker.y, previous_marker) << p;
        EXPECT_EQ(marker.feed, float(p - 1)) << p;
        if (previous_marker) {
          EXPECT_EQ(points.get(previous_marker)->x, p);
        }
        previous_marker = p++;
        new_pass = false;
      }
      uint8_t type = 0;
      float feed = 0;
      class_move(l.point_class, promise.tool_feed, promise.rate_1, promise.rate_2, type, feed);
      const K_GOTO* last = last_point && last_point == p - 1 ? points.get(last_point) : nullptr;
      if (last && last->x == l.x * 0.001 && last->y == l.y * 0.001 && last->z == l.z * 0.001) {
        types[last_point] = type;  // a later equal location gives its type
        continue;
      }
      ASSERT_NE(points.get(p), nullptr) << p;
      types[p] = type;
      const K_GOTO& g = *points.get(p);
      EXPECT_EQ(g.x, l.x * 0.001) << p;
      EXPECT_EQ(g.y, l.y * 0.001) << p;
      EXPECT_EQ(g.z, l.z * 0.001) << p;
      EXPECT_EQ(g.feed, feed) << p;
      last_point = p++;
    }
  }
  ASSERT_GT(last_point, 0u);
  for (uint32_t q = 1; q <= last_point; ++q) {
    if (types[q]) {
      EXPECT_EQ(points.get(q)->type(), types[q]) << q;
    }
    if (q < last_point) {  // every point chains to the next
      EXPECT_EQ(points.get(q)->link(), q + 1) << q;
    }
  }
  const K_GOTO& end = *points.get(last_point);
  if (promise.final_retract && std::fabs(promise.clearance_z - end.z) > 1e-9) {
    ASSERT_EQ(points.positions(), p);
    const K_GOTO& rise = *points.get(p);
    EXPECT_EQ(end.link(), p);
    EXPECT_EQ(rise.x, end.x);
    EXPECT_EQ(rise.y, end.y);
    EXPECT_EQ(rise.z, promise.clearance_z);
    EXPECT_EQ(rise.type(), 0x02);
    EXPECT_EQ(rise.feed, 0.0f);
    EXPECT_EQ(rise.link(), 0u);
  } else {
    EXPECT_EQ(points.positions(), last_point);
    EXPECT_EQ(end.link(), 0u);
  }
}

// No point of the stored toolpath has the ball below the piece's surface by more than the
// tolerance (millimetres): each point's depth by a drop over every triangle. The deepest depth.
inline double expect_on_or_above(const K_TOOLPATH& stored, const std::vector<test_triangle>& triangles,
                               double diameter, double tolerance) {
  const gouge_mesh mesh(triangles);
  const gouge_cutter ball = gouge_cutter::ball(diameter);
  double deepest = -INFINITY;
  int checked = 0;
  for (uint32_t p = 1; p <= stored.points->positions(); ++p) {
    const K_GOTO& g = *stored.points->get(p);
    if (g.type() == 0x40) continue;
    const double depth = gouge_depth_at(mesh, ball, fm_position{g.x * 1000, g.y * 1000, g.z * 1000});
    EXPECT_LE(depth, tolerance) << "point " << p << " at " << g.x * 1000 << " " << g.y * 1000 << " " << g.z * 1000;
    deepest = std::max(deepest, depth);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  return deepest;
}

}  // namespace engine_road
