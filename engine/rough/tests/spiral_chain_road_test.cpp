// The spiral road over a boundary whose rings split into two chains: the toolpath leaves one
// chain for the other by a jump at the clearance height, never by a link across the neck.
#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/finish/spiral_stroke.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/spiral_driver_entries.hpp"

namespace {

constexpr double plate_z = 5.0;
constexpr double clearance = 30.0;

// Two 30 x 30 squares joined by a neck 10 long and 10 wide, counter-clockwise.
std::vector<xyz> dumbbell() {
  return {{0, 0, 0},   {30, 0, 0},  {30, 10, 0}, {40, 10, 0}, {40, 0, 0},  {70, 0, 0},
          {70, 30, 0}, {40, 30, 0}, {40, 20, 0}, {30, 20, 0}, {30, 30, 0}, {0, 30, 0},
          {0, 0, 0}};
}

bool cutting(const kez_cutter_tip* c) {
  const int k = c->point_class();
  return k == kez_class_cut || k == kez_class_before_retract || k == 8 || k == 9;
}
bool lifted(const kez_cutter_tip* c) {
  const int k = c->point_class();
  return k == kez_class_clearance || k == kez_class_over_start;
}
bool left_lobe(const fm_position& p) { return p.x < 30.0; }
bool right_lobe(const fm_position& p) { return p.x > 40.0; }

// Whether the segment has points of the kind in both lobes.
template <typename Kind>
bool spans_both_lobes(const toolpath_seg& s, Kind kind) {
  bool left = false, right = false;
  for (int k = 0; k < s.count(); ++k) {
    if (!kind(s.at(k))) continue;
    left = left || left_lobe(s.at(k)->position);
    right = right || right_lobe(s.at(k)->position);
  }
  return left && right;
}

const kez_cutter_tip* last_cut_before(const fm_toolpath& tp, int segment) {
  for (int i = segment - 1; i >= 0; --i) {
    const toolpath_seg* s = tp.segment_at(i);
    for (int k = s->count() - 1; k >= 0; --k)
      if (cutting(s->at(k))) return s->at(k);
  }
  return nullptr;
}

class SpiralChainRoad : public testing::Test {
 protected:
  engine_parameters_guard parameters;
  recording_frame frame;
  kez_box box{fm_position(70, 30, plate_z), fm_position(0, 0, plate_z)};
  kez_lead lead;
  std::vector<test_triangle> triangles = plane_triangles(-10, -10, 80, 40, plate_z, 9, 5);
  test_model model{triangles, 10.0};

  void SetUp() override {
    kez_param_set_double(&kez_params().start_x, 0.0);
    kez_param_set_double(&kez_params().start_y, 0.0);
  }
};

}  // namespace

TEST_F(SpiralChainRoad, JumpsBetweenChainsAtClearanceAndNeverLinksAcrossTheNeck) {
  for (int in : {1, 0}) {
    SCOPED_TRACE(in);
    method_var* record = nullptr;
    // Walker links between rings; a step of 4 closes the 4 wide neck left after the tool offset.
    ASSERT_EQ(kez_set_spiral_method_var(&box, &lead, clearance, 2, 0.01, 4, 0.05, 0, 1, in, 0,
                                        -1000, 0, 1, &record),
              1);
    kez_wire* boundary = make_wire(dumbbell());
    driver* pattern = nullptr;
    ASSERT_EQ(kez_create_spiral_driver(record, boundary, 6, &pattern), 1);
    auto* rings = dynamic_cast<spiral_stroke*>(pattern);
    ASSERT_NE(rings, nullptr);
    ASSERT_EQ(rings->chain_count, 2) << "the rings split at the neck";

    tool* cutter = make_ball_tool(6, 50, record->clearance_pln, record->feed_distance, 0, 0, 1);
    cutter->check_clearance = record->check_clearance;
    cutter->min_z = record->min_z;
    fm_toolpath* tp = nullptr;
    ASSERT_EQ(kez_gen_drive_path_toolpath(model.grid(), cutter, pattern, record, &tp), 1);
    ASSERT_NE(tp, nullptr);

    int cut_across = 0, jumps = 0;
    for (int i = 0; i < tp->segment_count(); ++i) {
      const toolpath_seg& s = *tp->segment_at(i);
      for (int k = 0; k < s.count(); ++k) {
        if (cutting(s.at(k))) {
          EXPECT_NEAR(s.at(k)->position.z, plate_z, 1e-6);
        }
      }
      if (spans_both_lobes(s, cutting)) {
        ++cut_across;
        // Only the boundary ring runs through the neck: it reaches both far ends.
        double low = 1e9, high = -1e9;
        for (int k = 0; k < s.count(); ++k) {
          low = std::min(low, s.at(k)->position.x);
          high = std::max(high, s.at(k)->position.x);
        }
        EXPECT_NEAR(low, 3.0, 1e-6) << "segment " << i;
        EXPECT_NEAR(high, 67.0, 1e-6) << "segment " << i;
      }
      // The first and last segments carry the lead moves from and back to the start point.
      if (i == 0 || i == tp->segment_count() - 1 || !spans_both_lobes(s, lifted)) continue;
      ++jumps;
      int first_lifted = -1, last_lifted = -1;
      for (int k = 0; k < s.count(); ++k) {
        EXPECT_FALSE(cutting(s.at(k))) << "the jump cuts nothing";
        if (!lifted(s.at(k))) continue;
        EXPECT_NEAR(s.at(k)->position.z, clearance, 1e-9) << "point " << k;
        if (first_lifted < 0) first_lifted = k;
        last_lifted = k;
      }
      // It rises over the end of the chain just cut and comes down in the other lobe.
      const kez_cutter_tip* end = last_cut_before(*tp, i);
      ASSERT_NE(end, nullptr);
      EXPECT_NEAR(s.at(first_lifted)->position.x, end->position.x, 1e-9);
      EXPECT_NEAR(s.at(first_lifted)->position.y, end->position.y, 1e-9);
      EXPECT_NE(left_lobe(end->position), left_lobe(s.at(last_lifted)->position));
      ASSERT_LT(i + 1, tp->segment_count()) << "a chain follows the jump";
      const toolpath_seg& next = *tp->segment_at(i + 1);
      for (int k = 0; k < next.count(); ++k) {
        if (cutting(next.at(k))) {
          EXPECT_EQ(left_lobe(next.at(k)->position), left_lobe(s.at(last_lifted)->position))
              << "the ring after the jump is cut where the jump came down";
        }
      }
    }
    EXPECT_EQ(cut_across, 1) << "no link cuts across the neck";
    EXPECT_EQ(jumps, 1);

    tp->free_segments();
    delete tp;
    delete cutter;
    delete pattern;
    delete boundary;
    delete record;
  }
}
