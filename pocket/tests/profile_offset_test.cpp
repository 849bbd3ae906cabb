/*
 * Feeds small closed polygons to offset_profile and measures the results against the polygon
 * itself, not against stored coordinates. A polygon is turned into a kez_profile, the offset
 * profiles arrive in a list, and their nodes are collected for the checks on distance, signed area
 * and arc kinds. The tests delete the returned profiles one by one before clearing the list. The
 * pocket parameters and ftol are global, so a changed ftol is set back to 0.01 afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"
#include "pocket/profile_offset.hpp"
#include "support/chain_fixtures.hpp"

namespace {

using pocket_test::xy;

// The index wraps, so the last point is joined to the first and n points give n segments. The
// caller deletes the profile.
kez_profile* closed_profile(const std::vector<xy>& p) {
  auto* w = new kez_profile();
  for (std::size_t i = 0; i < p.size(); ++i) {
    const xy a = p[i], b = p[(i + 1) % p.size()];
    w->add_segment(fm_position(a.x, a.y, 0), fm_position(b.x, b.y, 0));
  }
  return w;
}

// Collects the nodes in one pass, since next_node takes no position and a second walk started
// halfway could disturb the first.
std::vector<kez_coords*> nodes(kez_profile* p) {
  std::vector<kez_coords*> out;
  for (kez_coords* n = p->first_node(); n; n = p->next_node()) out.push_back(n);
  return out;
}

// Shoelace sum, positive for a counter-clockwise profile. It does not wrap round, so it relies on
// the last node repeating the first: (1,1), (9,1), (9,9), (1,9), (1,1) sums to -8 + 72 + 72 - 8 =
// 128, an area of 64.
double area(kez_profile* p) {
  const auto n = nodes(p);
  double a = 0;
  for (std::size_t i = 0; i + 1 < n.size(); ++i) a += n[i]->x * n[i + 1]->y - n[i + 1]->x * n[i]->y;
  return a / 2;
}

// Smallest and largest distance of the profile's nodes from the polygon's edges.
void node_distances(kez_profile* p, const std::vector<xy>& poly, double* lo, double* hi) {
  *lo = 1e300;
  *hi = 0;
  for (kez_coords* n : nodes(p)) {
    double best = 1e300;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const xy a = poly[i], b = poly[(i + 1) % poly.size()];
      PktLine edge({a.x, a.y, 0}, {b.x, b.y, 0});
      best = std::min(best, pocket_test::distance_to_curve(edge, {n->x, n->y, 0}));
    }
    *lo = std::min(*lo, best);
    *hi = std::max(*hi, best);
  }
}

std::vector<xy> square(double s) { return {{0, 0}, {s, 0}, {s, s}, {0, s}}; }

// Two 10 by 10 blocks joined by a neck 2 high. An inward offset of 1.5 needs more than 3 of
// height, so the neck vanishes and two loops remain, each with arcs round the neck's inner
// corners.
const std::vector<xy> dumbbell = {{0, 0},  {10, 0}, {10, 4}, {20, 4},  {20, 0},  {30, 0},
                                  {30, 10}, {20, 10}, {20, 6}, {10, 6}, {10, 10}, {0, 10}};

struct profile_case {
  const char* name;
  std::vector<xy> outline;
  double d;
  short side;  // 1 inwards, 2 outwards
  int profiles;
  double area;  // of each profile, 0 to skip
  bool arcs;    // arc node kinds expected
};

void PrintTo(const profile_case& c, std::ostream* os) { *os << c.name; }

const double pi = pkt_pi;

class ProfileOffset : public testing::TestWithParam<profile_case> {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    kez_param_set_double(&kez_params().ftol, 0.001);
  }
  void TearDown() override {
    pkt_param_reset_defaults();
    kez_param_set_double(&kez_params().ftol, 0.01);
  }
};

TEST_P(ProfileOffset, ProfilesLieAtTheDistanceWhateverMethodAndOrientation) {
  const profile_case& c = GetParam();
  for (int method : {1, 0}) {
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << " method " << method
                                      << (backwards ? " reversed" : ""));
      pkt_param_set_int("new_assembly_method", method);
      std::vector<xy> outline = c.outline;
      // The side means inwards or outwards whatever the direction of travel, so the expected
      // results stay the same for the reversed outline.
      if (backwards) std::reverse(outline.begin(), outline.end());
      kez_profile* input = closed_profile(outline);
      MCX_Lin_List out;
      EXPECT_EQ(offset_profile(input, c.d, c.side, &out), 1);
      EXPECT_EQ(pkt_chain_list, nullptr);  // the library's state is freed
      ASSERT_EQ(out.count, c.profiles);
      for (int i = 0; i < out.count; ++i) {
        auto* p = static_cast<kez_profile*>(lin_item_at(&out, i));
        EXPECT_TRUE(p->is_closed());
        EXPECT_GE(p->count, 4);
        double lo, hi;
        node_distances(p, c.outline, &lo, &hi);
        EXPECT_NEAR(lo, c.d, 1e-6);
        EXPECT_NEAR(hi, c.d, 1e-6);
        if (c.area > 0) {
          EXPECT_NEAR(std::fabs(area(p)), c.area, c.arcs ? 0.05 : 1e-6);
        }
        if (method == 1) {
          EXPECT_GT(area(p), 0);  // counter-clockwise seen from above
        }
        bool start = false, inner = false, end = false;
        for (kez_coords* n : nodes(p)) {
          start = start || n->kind == kez_node_arc_start;
          inner = inner || n->kind == kez_node_arc_inner;
          end = end || n->kind == kez_node_arc_end;
        }
        // A case without arcs only requires that at least one of the three kinds is absent; a case
        // with arcs needs all three in every profile.
        EXPECT_EQ(start && inner && end, c.arcs);
        EXPECT_EQ(p->first_node()->z, 0.0);
        delete p;
      }
      lin_clear(&out);
      delete input;
    }
  }
}

// Inwards by 1 the square is 8 by 8, area 64. Outwards it gains four strips of 10 and four quarter
// circles: 100 + 40 + pi. At 6 it is gone, since its half width is 5.
const profile_case cases[] = {
    {"square inwards", square(10), 1, 1, 1, 64, false},
    {"square outwards with arcs", square(10), 1, 2, 1, 140 + pi, true},
    {"waist splits into two loops", dumbbell, 1.5, 1, 2, 0, true},
    {"collapses at a large distance", square(10), 6, 1, 0, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Outlines, ProfileOffset, testing::ValuesIn(cases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(ProfileOffsetTest, SquareBecomesFiveNodesOfKindZero) {
  pkt_param_reset_defaults();
  kez_profile* input = closed_profile(square(10));
  MCX_Lin_List out;
  offset_profile(input, 1, 1, &out);
  ASSERT_EQ(out.count, 1);
  auto* p = static_cast<kez_profile*>(lin_item_at(&out, 0));
  EXPECT_EQ(p->count, 5);
  for (kez_coords* n : nodes(p)) EXPECT_EQ(n->kind, kez_node_plain);
  delete p;
  lin_clear(&out);
  delete input;
  EXPECT_EQ(kez_offset_results().count, 0);
}

// A chord tolerance of zero would ask for endless chords on an arc, so the node count must be
// limited some other way. The offset goes outwards because only then does the square get arcs.
TEST(ProfileOffsetTest, ZeroChordToleranceStaysBounded) {
  pkt_param_reset_defaults();
  kez_param_set_double(&kez_params().ftol, 0.0);
  kez_profile* input = closed_profile(square(10));
  MCX_Lin_List out;
  offset_profile(input, 1, 2, &out);
  ASSERT_EQ(out.count, 1);
  auto* p = static_cast<kez_profile*>(lin_item_at(&out, 0));
  EXPECT_LT(p->count, 20000);
  delete p;
  lin_clear(&out);
  delete input;
  kez_param_set_double(&kez_params().ftol, 0.01);
}

TEST(ProfileOffsetTest, AnEmptyWireGivesNothing) {
  pkt_param_reset_defaults();
  kez_profile empty;
  MCX_Lin_List out;
  EXPECT_EQ(offset_profile(&empty, 1, 1, &out), 1);
  EXPECT_EQ(out.count, 0);
}

}  // namespace
