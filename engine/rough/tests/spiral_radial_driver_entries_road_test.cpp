// The spiral and radial finishing roads from triangles to a toolpath, through the entries the
// frame calls: method record, driver, cutter and generation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/radial_driver_entries.hpp"
#include "engine/rough/spiral_driver_entries.hpp"

namespace {

using std::numbers::pi;

// The classes of point whose heights are held to the model. A point this answers false for is
// skipped by summarise and by the inner boundary loop, so its position goes unchecked.
bool cutting(const kez_cutter_tip* c) {
  const int k = c->point_class();
  return k == kez_class_cut || k == kez_class_before_retract || k == 8 || k == 9;
}

// A pyramid on a plate at z 5.
std::vector<test_triangle> piece() {
  // The plate overhangs the 0 to 60 boundary square by 10 on each side, so the 3 mm ball still has
  // surface under it at the corners.
  std::vector<test_triangle> t = plane_triangles(-10, -10, 70, 70, 5.0, 8, 8);
  const std::vector<test_triangle> p = pyramid_triangles(30, 30, 12, 5.0, 8.0);
  t.insert(t.end(), p.begin(), p.end());
  return t;
}

struct cut_summary {
  int segments = 0, cuts = 0;
  double worst_gouge = 0.0;  // how far a cut lies below the brute-force ball height
  double farthest = 0.0;     // from the centre (30, 30) in plan
};

// Heights are compared at the cutter's tip, ball_drop less r. On the bare plate at z 5 a ball of
// radius 3 has its centre at 8, and 8 - 3 = 5 is the height a cut may not go below.
cut_summary summarise(const fm_toolpath& tp, const std::vector<test_triangle>& triangles,
                      double r) {
  cut_summary s;
  s.segments = tp.segment_count();
  for (int i = 0; i < tp.segment_count(); ++i) {
    const toolpath_seg* seg = tp.segment_at(i);
    for (int k = 0; k < seg->count(); ++k) {
      const kez_cutter_tip* c = seg->at(k);
      if (!cutting(c)) continue;
      ++s.cuts;
      const fm_position& p = c->position;
      const double expected = brute::ball_drop(triangles, p.x, p.y, r) - r;
      // As the maximum starts from 0, a cut above the expected height changes nothing: material
      // left standing does not show here.
      s.worst_gouge = std::max(s.worst_gouge, expected - p.z);
      s.farthest = std::max(s.farthest, std::hypot(p.x - 30, p.y - 30));
    }
  }
  return s;
}

class PatternRoad : public testing::Test {
 protected:
  engine_parameters_guard parameters;
  recording_frame frame;
  // The larger corner comes first; its z is the pyramid's top, 5 + 8 = 13.
  kez_box box{fm_position(60, 60, 13), fm_position(0, 0, 5)};
  kez_lead lead;
  std::vector<test_triangle> triangles = piece();
  // Built from triangles, so it must stay declared after it: members are initialised in
  // declaration order.
  test_model model{triangles, 10.0};

  void SetUp() override {
    kez_param_set_double(&kez_params().start_x, 0.0);
    kez_param_set_double(&kez_params().start_y, 0.0);
  }

  // The diameter of 6 has to agree with the 6 given to the driver entries and the radius 3.0 given
  // to summarise. The cutter lives only for this call; record and pattern stay the caller's, who
  // also frees the toolpath returned.
  fm_toolpath* generate(method_var* record, driver* pattern) {
    tool* cutter = make_ball_tool(6, 50, record->clearance_pln, record->feed_distance, 0, 0, 1);
    cutter->check_clearance = record->check_clearance;
    cutter->min_z = record->min_z;
    fm_toolpath* tp = nullptr;
    // A zero result becomes a null toolpath, so the tests need only look at the pointer.
    if (kez_gen_drive_path_toolpath(model.grid(), cutter, pattern, record, &tp) == 0) tp = nullptr;
    delete cutter;
    return tp;
  }
};

}  // namespace

TEST_F(PatternRoad, SpiralInAndOutCutsEveryRingWithoutGouging) {
  for (int in : {1, 0}) {
    SCOPED_TRACE(in);
    method_var* record = nullptr;
    ASSERT_EQ(kez_set_spiral_method_var(&box, &lead, 30, 2, 0.01, 4, 0.05, 0, 1, in, 0, -1000, 1,
                                        1, &record),
              1);
    kez_wire* boundary = make_wire(square_points(0, 0, 60));
    driver* pattern = nullptr;
    ASSERT_EQ(kez_create_spiral_driver(record, boundary, 6, &pattern), 1);
    fm_toolpath* tp = generate(record, pattern);
    ASSERT_NE(tp, nullptr);
    const cut_summary s = summarise(*tp, triangles, 3.0);
    // From the centre to the edge there are 30 / 4 = 7.5 steps, hence 8 as the lower bound.
    EXPECT_GE(s.segments, 8) << "a ring per 4 of the 30 half width, and the links";
    EXPECT_GT(s.cuts, 100);  // straight runs on the plate are thinned
    EXPECT_LT(s.worst_gouge, 1e-6);
    EXPECT_NEAR(s.farthest, 30 * std::sqrt(2.0), 1e-6) << "the boundary ring reaches the corners";
    tp->free_segments();
    delete tp;
    delete pattern;
    delete boundary;
    delete record;
  }
}

TEST_F(PatternRoad, RadialStrokesOneAndTwoBoundariesWithoutGouging) {
  struct row {
    bool inner;
    int zig_zag;
  };
  for (const row& r : {row{false, 1}, row{false, 0}, row{true, 1}}) {
    SCOPED_TRACE(testing::Message() << r.inner << r.zig_zag);
    method_var* record = nullptr;
    ASSERT_EQ(kez_set_radial_method_var(&box, &lead, 30, 2, 0.01, 30, 0.05, 0, 1, 0, -1000, 1,
                                        r.zig_zag, 1, 1, &record),
              1);
    kez_wire* outer = make_wire(square_points(0, 0, 60));
    kez_wire* inner = r.inner ? make_wire(square_points(20, 20, 20)) : nullptr;
    fm_position centre(30, 30, 0);
    driver* pattern = nullptr;
    ASSERT_EQ(kez_create_radial_driver(record, outer, inner, 6, &centre, &pattern, 0, 360), 1);
    // A full turn at 30 degrees a stroke gives 360 / 30 = 12. The corners, at 45 degrees, fall
    // between strokes: the stroke at 30 degrees meets the edge 30 / cos 30 = 34.64 from the
    // centre, while a corner is 42.43 away.
    EXPECT_EQ(pattern->stroke_count, 12);
    fm_toolpath* tp = generate(record, pattern);
    ASSERT_NE(tp, nullptr);
    const cut_summary s = summarise(*tp, triangles, 3.0);
    EXPECT_GE(s.segments, 12);
    EXPECT_LT(s.worst_gouge, 1e-6);
    // One way: the 30 degree strokes end on the edge; zig-zag links walk the boundary's corners.
    EXPECT_NEAR(s.farthest, r.zig_zag != 0 ? 30 * std::sqrt(2.0) : 30 / std::cos(pi / 6), 1e-6);
    if (r.inner) {
      // The distance is the larger of the x and y offsets, which is 10 all along the edge of the
      // 20 mm inner square round (30, 30). A run without cuts would keep 1e9 and pass, but the
      // farthest check above already fails on one.
      double nearest = 1e9;
      for (int i = 0; i < tp->segment_count(); ++i)
        for (int k = 0; k < tp->segment_at(i)->count(); ++k) {
          const kez_cutter_tip* c = tp->segment_at(i)->at(k);
          if (cutting(c))
            nearest = std::min(nearest, std::max(std::fabs(c->position.x - 30),
                                                 std::fabs(c->position.y - 30)));
        }
      EXPECT_GT(nearest, 10 - 1e-6) << "nothing is cut inside the inner boundary";
    }
    tp->free_segments();
    delete tp;
    delete pattern;
    delete outer;
    // Null in the rows without an inner boundary, where delete does nothing.
    delete inner;
    delete record;
  }
}
