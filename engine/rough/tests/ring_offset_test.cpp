// Plain rings of a pocket without islands: their order (outermost first, each branch depth
// first), one progress line per ring, and a fine step over a large contour on a small stack.
#include "engine/rough/ring_offset.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "pocket/pkt_params.hpp"

namespace {

// Two 10 x 10 lobes joined by a neck 2 wide: the first ring inside splits into the two lobes.
std::vector<xyz> dumbbell() {
  return {{0, 0},   {10, 0},  {10, 4},  {20, 4}, {20, 0}, {30, 0},  {30, 10},
          {20, 10}, {20, 6},  {10, 6},  {10, 10}, {0, 10}, {0, 0}};
}

class RingOffset : public ::testing::Test {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    frame_.messages.set(17, "Level %d contour %d");
    out_ = new MCX_Lin_List();
  }
  void TearDown() override {
    while (out_->count > 0) delete static_cast<kez_profile*>(lin_pop(out_));
    lin_destroy(out_);
  }
  kez_profile* ring(int i) const { return static_cast<kez_profile*>(lin_item_at(out_, i)); }
  bool inside(const kez_profile* outer, const kez_profile* inner) const {
    for (const kez_coords* n = inner->head; n != nullptr; n = n->next)
      if (!point_in_profile(*outer, kez_vector(1, 0, 0), n->point())) return false;
    return true;
  }
  recording_frame frame_;
  MCX_Lin_List* out_ = nullptr;
};

TEST_F(RingOffset, SquareGivesNestedRingsWithOneProgressLineEach) {
  int counter = 7;
  ring_offset(3, &counter, make_profile(square_points(0, 0, 10)), 1.0, out_, 4.5);
  ASSERT_EQ(out_->count, 5);  // sides 10, 8, 6, 4, 2
  for (int i = 0; i < out_->count; ++i) {
    EXPECT_EQ(ring(i)->box, nullptr) << i;
    double lo = 1e9, hi = -1e9;
    for (const xyz& p : wire_points(*ring(i))) {
      EXPECT_EQ(p.z, 4.5) << i;
      lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    }
    EXPECT_NEAR(hi - lo, 10.0 - 2 * i, 1e-6) << i;
    if (i > 0) {
      EXPECT_TRUE(inside(ring(i - 1), ring(i))) << i;
    }
  }
  EXPECT_EQ(counter, 12);
  const std::vector<std::string> lines = {"Level 3 contour 7", "Level 3 contour 8", "Level 3 contour 9",
                                          "Level 3 contour 10", "Level 3 contour 11"};
  EXPECT_EQ(frame_.lines, lines);
}

// The progress text comes from the message file: one that does not fit two integers is shown as
// it stands, with the values after it.
TEST_F(RingOffset, AProgressTextThatDoesNotFitIsShownLiterally) {
  frame_.messages.set(17, "contour %s of %n");
  int counter = 4;
  ring_offset(2, &counter, make_profile(square_points(0, 0, 1)), 2.0, out_, 0.0);
  ASSERT_EQ(frame_.lines.size(), 1u);
  EXPECT_EQ(frame_.lines[0], "contour %s of %n 2 4");
}

TEST_F(RingOffset, ASplitRingIsFollowedBranchByBranch) {
  int counter = 0;
  ring_offset(1, &counter, make_profile(dumbbell()), 1.5, out_, 0.0);
  // The dumbbell, then three rings in one lobe (sides 7, 4, 1), then three in the other.
  ASSERT_EQ(out_->count, 7);
  EXPECT_EQ(counter, 7);
  const bool left_first = ring(1)->head->x < 15;
  for (int i = 1; i < 7; ++i) {
    const bool in_left = ring(i)->head->x < 15;
    EXPECT_EQ(in_left, i <= 3 ? left_first : !left_first) << i;
    if (i != 4) {
      EXPECT_TRUE(inside(ring(i - 1), ring(i))) << i;
    }
  }
  EXPECT_TRUE(inside(ring(0), ring(4)));
}

TEST_F(RingOffset, SmallOrShortContoursStopAtOnce) {
  struct row {
    std::string name;
    std::vector<xyz> contour;
    int rings;
  } rows[] = {
      {"removed by the first offset", square_points(0, 0, 1), 1},
      {"fewer than four nodes", {{0, 0}, {5, 0}, {5, 5}}, 0},
  };
  for (const row& r : rows) {
    frame_.lines.clear();
    int counter = 0;
    ring_offset(2, &counter, make_profile(r.contour), 2.0, out_, 0.0);
    EXPECT_EQ(out_->count, r.rings) << r.name;
    EXPECT_EQ(counter, 1) << r.name;
    EXPECT_EQ(frame_.lines.size(), 1u) << r.name;
    while (out_->count > 0) delete static_cast<kez_profile*>(lin_pop(out_));
  }
  int counter = 0;
  ring_offset(2, &counter, nullptr, 2.0, out_, 0.0);
  EXPECT_EQ(counter, 0);
}

struct fine_rings {
  MCX_Lin_List* out;
  int counter = 0;
};

void* run_fine_rings(void* arg) {
  auto* job = static_cast<fine_rings*>(arg);
  ring_offset(1, &job->counter, make_profile(square_points(0, 0, 100)), 0.01, job->out, 0.0);
  return nullptr;
}

// About 5000 rings, one inside the other. Followed by recursion, the rings would need a call
// frame each; the work runs on a thread whose stack holds far fewer.
TEST_F(RingOffset, AFineStepOverALargeSquareNeedsNoDeepStack) {
  fine_rings job{out_};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, run_fine_rings, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_GE(out_->count, 4990);
  EXPECT_LE(out_->count, 5000);
  EXPECT_EQ(job.counter, out_->count);
  EXPECT_EQ(static_cast<int>(frame_.lines.size()), out_->count);
  const kez_profile* last = ring(out_->count - 1);
  EXPECT_LT(std::fabs(last->head->x - 50.0), 0.1);
  EXPECT_TRUE(inside(ring(out_->count - 2), last));
}

}  // namespace
