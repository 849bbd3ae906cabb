// Whether a link may stay at depth: the corridor test's cases, and the links it lets through
// checked against the model with the gouge check at the level they run at.
#include "engine/rough/link_corridor.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/model_slicing.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

constexpr double diameter = 6.0, allowance = 0.5, step_over = 2.0;

// A roughing record with step over 2 and allowance 0.5, feed distance 2 and clearance 50, and a
// flat cutter of diameter 6.
class LinkCorridor : public ::testing::Test {
 protected:
  void SetUp() override {
    rough_ = make_rough_spiral_method_var(&box_, allowance, step_over, 5.0, 50.0, 2.0, 0, 0, 1, 0.05, 0.01, 0, 0, 1.0);
    cutter_ = make_flat_tool(diameter, 50.0, 50.0, 2.0, 0.0, 0.0, 1.0);
    ASSERT_NE(rough_, nullptr);
    ASSERT_NE(cutter_, nullptr);
    profiles_ = new MCX_Lin_List();
  }
  void TearDown() override {
    while (profiles_->count > 0) delete static_cast<kez_profile*>(lin_pop(profiles_));
    lin_destroy(profiles_);
    delete cutter_;
    delete rough_;
  }
  void add_profile(const std::vector<xyz>& points) { lin_append(profiles_, make_profile(points)); }
  int corridor(const fm_position& a, const fm_position& b) {
    return check_link_corridor(a, b, rough_, cutter_, profiles_);
  }
  kez_box box_{fm_position(100, 100, 30), fm_position(-100, -100, 0)};
  kez_rough_mthd_var* rough_ = nullptr;
  tool* cutter_ = nullptr;
  MCX_Lin_List* profiles_ = nullptr;
};

// A wall 0.4 thick across y = 0, from y -10 to 10.
std::vector<xyz> wall_at(double x) { return {{x, -10}, {x + 0.4, -10}, {x + 0.4, 10}, {x, 10}, {x, -10}}; }

// The corridor of a link along y = 0 is the band |y| < 3.5.
TEST_F(LinkCorridor, CrossingsOfTheBand) {
  struct row {
    std::string name;
    std::vector<xyz> profile;
    fm_position from, to;
    int expected;
  } rows[] = {
      {"a wall across the band", wall_at(8), {0, 0, 5}, {20, 0, 5}, 1},
      {"a profile beside the band", square_points(8, 4, 4), {0, 0, 5}, {20, 0, 5}, 0},
      {"a side line ending on a profile's edge", square_points(20, 2, 4), {0, 0, 5}, {20, 0, 5}, 0},
      {"a profile wholly inside the band", square_points(8, -1, 2), {0, 0, 5}, {20, 0, 5}, 1},
      {"a profile inside the band beyond the link's end", square_points(24, -1, 2), {0, 0, 5}, {20, 0, 5}, 0},
      {"a profile around the whole link", square_points(-10, -10, 40), {0, 0, 5}, {20, 0, 5}, 0},
      {"exactly one step over long", wall_at(1), {0, 0, 5}, {2, 0, 5}, 0},
      {"within 1e-6 of the step over", wall_at(1), {0, 0, 5}, {2.0000005, 0, 5}, 0},
      {"as long as the cutter radius", wall_at(1), {0, 0, 5}, {3, 0, 5}, 0},
      {"no extent in XY", square_points(-1, -1, 2), {0, 0, 5}, {0, 0, 15}, 0},
      {"a slanted link across a wall", wall_at(8), {0, 0, 5}, {20, 0, 1}, 1},
  };
  for (const row& r : rows) {
    add_profile(r.profile);
    EXPECT_EQ(corridor(r.from, r.to), r.expected) << r.name;
    EXPECT_EQ(corridor(r.to, r.from), r.expected) << r.name << ", backwards";
    delete static_cast<kez_profile*>(lin_pop(profiles_));
  }
  EXPECT_EQ(corridor({0, 0, 5}, {20, 0, 5}), 0) << "no profiles";
  EXPECT_EQ(check_link_corridor({0, 0, 5}, {20, 0, 5}, rough_, cutter_, nullptr), 0) << "no list";
}

TEST_F(LinkCorridor, ACrossedLinkRetractsOverTheClearancePlane) {
  add_profile(wall_at(8));
  MCX_Lin_List* ends = new MCX_Lin_List();
  toolpath_seg* link = nullptr;
  ASSERT_EQ(add_link_move({0, 0, 5}, {20, 0, 3}, rough_, cutter_, nullptr, profiles_, ends, &link), 1);
  ASSERT_NE(link, nullptr);
  const struct {
    double x, z;
    int point_class;
  } expected[] = {{0, 7, 1}, {0, 50, 2}, {20, 50, 3}, {20, 5, 4}};
  ASSERT_EQ(link->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(link->at(i)->position.x, expected[i].x) << i;
    EXPECT_EQ(link->at(i)->position.z, expected[i].z) << i;
    EXPECT_EQ(link->at(i)->point_class(), expected[i].point_class) << i;
  }
  ASSERT_EQ(ends->count, 1);
  EXPECT_EQ(static_cast<fm_position*>(lin_item_at(ends, 0))->z, 3.0);
  delete static_cast<fm_position*>(lin_pop(ends));
  lin_destroy(ends);
  link->free_points();
  delete link;

  toolpath_seg* second = nullptr;
  EXPECT_EQ(add_link_move({0, 0, 5}, {20, 0, 3}, rough_, cutter_, nullptr, profiles_, nullptr, &second), 1);
  second->free_points();
  delete second;
  toolpath_seg* none = nullptr;
  EXPECT_EQ(add_link_move({0, 0, 5}, {-20, 0, 3}, rough_, cutter_, nullptr, profiles_, nullptr, &none), 0);
  EXPECT_EQ(none, nullptr);
}

struct level_case {
  std::string name;
  std::function<test_solid()> make;
  double z;
  double x0, y0, x1, y1;  // where the positions are tried
};

// The small section near the dome's pole fits wholly inside a corridor.
const level_case levels[] = {
    {"pocket with its island", [] { return pocket_island_solid(); }, 11, -8, -8, 68, 48},
    {"through hole", [] { return through_hole_solid(); }, 7.5, -8, -8, 48, 38},
    {"stepped block", [] { return stepped_block_solid(); }, 15, -8, -8, 68, 48},
    {"hemisphere", [] { return hemisphere_plate_solid(); }, 12, -26, -26, 26, 26},
    {"hemisphere near its pole", [] { return hemisphere_plate_solid(); }, 24.9, -12, -12, 12, 12},
};

// For pairs of positions at a level where the grown cutter stands clear, every link that the
// corridor test lets stay at depth (and that is long enough for the test to look at it) keeps the
// cutter, grown sideways by the allowance, out of the model.
TEST_F(LinkCorridor, LinksLetThroughStayClearOfTheModel) {
  const gouge_cutter flat = gouge_cutter::flat(diameter);
  gouge_options options;
  options.allowance = allowance;
  options.growth = allowance_growth::sideways;
  options.sample_spacing = 0.1;
  for (const level_case& c : levels) {
    SCOPED_TRACE(c.name);
    const test_solid solid = c.make();
    const test_model model(solid.faces, 5.0, 1.0);
    const gouge_mesh mesh(all_triangles(solid.faces));
    section_lists section;
    slice_model_at_z(model.grid(), infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, c.z)), section.closed,
                     section.open);
    ASSERT_GT(section.closed->count, 0);
    std::vector<fm_position> clear;
    for (double x = c.x0; x <= c.x1; x += 1.3)
      for (double y = c.y0; y <= c.y1; y += 1.3)
        if (gouge_depth_at(mesh, flat, {x, y, c.z}, options) <= 0.0) clear.push_back({x, y, c.z});
    ASSERT_GT(clear.size(), 10u);
    std::mt19937 pick(12345);
    std::uniform_int_distribution<std::size_t> any(0, clear.size() - 1);
    int free_links = 0, crossed_links = 0;
    for (int k = 0; k < 800; ++k) {
      const fm_position a = clear[any(pick)], b = clear[any(pick)];
      const double d = fm_position::distance(a, b);
      if (d <= step_over + 1e-6 || d <= diameter / 2 + 1e-6) continue;
      if (check_link_corridor(a, b, rough_, cutter_, section.closed) != 0) {
        ++crossed_links;
        continue;
      }
      ++free_links;
      const gouge_report r = check_gouges(mesh, flat, {a, b}, options);
      EXPECT_TRUE(r.clean()) << r.describe();
    }
    EXPECT_GT(free_links, 20);
    EXPECT_GT(crossed_links, 20);
  }
}

}  // namespace
