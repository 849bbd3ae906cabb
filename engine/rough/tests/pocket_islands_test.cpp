// The pocket clearing utilities: the axis rectangle test, the selection of islands inside a
// contour, the end-touch test, and the islands of the current pocket as the pocketing library
// receives them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/axis_rectangle.hpp"
#include "engine/rough/engine_lifecycle.hpp"
#include "engine/rough/pocket_islands.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/roughing_state.hpp"
#include "pocket/chain_list.hpp"
#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"

namespace {

// Turns the points counter-clockwise about the origin and keeps their z. By 30 degrees, (10, 0)
// becomes about (8.66, 5).
std::vector<xyz> turned(const std::vector<xyz>& points, double degrees) {
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  std::vector<xyz> out;
  for (const xyz& p : points) out.push_back({c * p.x - s * p.y, s * p.x + c * p.y, p.z});
  return out;
}

// The outline alone does not decide. The same square answers 0 without its closing node, and also
// with an extra node at (5, 0), so five nodes are needed. Winding and the direction of the first
// edge make no difference, but one node raised to z 0.5 spoils the square.
TEST(AxisRectangle, OnlyClosedFourSidedLoopsAlongTheAxes) {
  struct row {
    std::string name;
    std::vector<xyz> points;
    int expected;
  } rows[] = {
      {"square, first edge along +x", square_points(0, 0, 10), 1},
      {"square, clockwise", square_points(0, 0, 10, 0, true), 1},
      {"square, first edge along -x", {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}, 1},
      {"rectangle", {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, 1},
      {"four nodes", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
      {"six nodes", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0},
      {"rhombus", {{0, 0}, {10, 0}, {15, 8}, {5, 8}, {0, 0}}, 0},
      {"trapezoid", {{0, 0}, {10, 0}, {8, 5}, {2, 5}, {0, 0}}, 0},
      {"square turned by 30 degrees", turned(square_points(0, 0, 10), 30), 0},
      {"unit square whose left edge climbs", {{0, 0}, {1, 0}, {1, 1}, {0, 1, 0.5}, {0, 0}}, 0},
  };
  for (const row& r : rows) {
    kez_wire w;
    fill_wire(w, r.points);
    EXPECT_EQ(is_axis_rectangle(&w), r.expected) << r.name;
  }
  EXPECT_EQ(is_axis_rectangle(nullptr), 0);
}

// Owns the islands separately from the list that holds them. The selection moves islands to
// another list, so deleting through owned frees each one exactly once wherever it ended up.
struct island_list {
  MCX_Lin_List* list = new MCX_Lin_List();
  std::vector<kez_profile*> owned;
  ~island_list() {
    for (kez_profile* p : owned) delete p;
    lin_destroy(list);
  }
  kez_profile* add(const std::vector<xyz>& points) {
    kez_profile* p = make_profile(points);
    owned.push_back(p);
    lin_append(list, p);
    return p;
  }
};

TEST(PocketIslands, SelectsTheIslandsInsideTheContourFromTheStartIndexOn) {
  struct row {
    std::string name;
    int from;
    int result;
    // These index the made array and not the list, whose own indices shift as islands leave it.
    std::vector<int> moved;  // indices into the islands as made
  } rows[] = {
      {"all from the start", 0, 1, {0, 3}},
      {"from index 1", 1, 1, {3}},
      {"from the last", 3, 1, {3}},
      {"from the size", 4, 0, {}},
      {"from a negative index", -1, 0, {}},
  };
  for (const row& r : rows) {
    kez_profile* contour = make_profile(square_points(0, 0, 10));
    island_list islands;
    // A braced list is evaluated from left to right, so the islands enter the list in the order
    // written and made[k] starts out as item k.
    const kez_profile* made[] = {
        islands.add(square_points(2, 2, 2)),                        // inside
        islands.add(square_points(20, 2, 2)),                       // apart
        islands.add({{-2, -2}, {4, 4}, {4, 5}, {-2, -2}}),          // overlapping, first node outside
        islands.add(square_points(6, 6, 2)),                        // inside
    };
    MCX_Lin_List* out = new MCX_Lin_List();
    EXPECT_EQ(select_islands_inside(contour, islands.list, r.from, out), r.result) << r.name;
    ASSERT_EQ(out->count, static_cast<int>(r.moved.size())) << r.name;
    for (std::size_t k = 0; k < r.moved.size(); ++k) EXPECT_EQ(lin_item_at(out, static_cast<int>(k)), made[r.moved[k]]) << r.name;
    // Islands are moved and not copied: from index 0 two go out and two stay behind, from index 4
    // all four stay.
    EXPECT_EQ(islands.list->count, 4 - out->count) << r.name;
    // Frees the list alone; the islands in it are deleted by the island_list at the end of the
    // pass.
    lin_destroy(out);
    delete contour;
  }
}

TEST(PocketIslands, ContourEndsTouchTheBoundaryAtEitherEndOrTheNodeBeside) {
  const kez_wire* boundary = make_wire(square_points(0, 0, 10));
  // The row with only a middle node on the boundary needs five nodes: in a stroke of four, every
  // node is an end or lies beside one.
  struct row {
    std::string name;
    std::vector<xyz> stroke;
    int expected;
  } rows[] = {
      {"first node", {{0, 5}, {3, 5}, {6, 5}, {8, 5}}, 1},
      {"second node", {{-1, 5}, {0, 5}, {6, 5}, {8, 5}}, 1},
      {"last node", {{2, 5}, {3, 5}, {6, 5}, {10, 5}}, 1},
      {"second-last node", {{2, 5}, {3, 5}, {10, 5}, {11, 5}}, 1},
      {"a middle node only", {{2, 5}, {3, 5}, {5, 10}, {6, 5}, {8, 5}}, 0},
      {"inside", {{2, 5}, {8, 5}}, 0},
  };
  for (const row& r : rows) {
    kez_wire w;
    fill_wire(w, r.stroke);
    EXPECT_EQ(contour_end_touches(&w, boundary), r.expected) << r.name;
  }
  EXPECT_EQ(contour_end_touches(nullptr, boundary), 0);
  delete boundary;
}

// A pocket with two islands, each with its cutter-centre contour; the second island is entered
// (excluded).
class CurrentPocket : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library's parameters are global, so each test starts from the defaults whatever ran
    // before.
    pkt_param_reset_defaults();
    pocket_ = make_profile(square_points(0, 0, 40, 6.5));
    // The islands span x 5..15 and 25..35. Each contour lies 2 outside its island, 3..17 for the
    // first, and is stored as sub-profile 0.
    for (double x : {5.0, 25.0}) {
      kez_profile* island = make_profile(square_points(x, 5, 10, 6.5));
      island->add_sub_profile(make_profile(square_points(x - 2, 3, 14, 6.5)));
      pocket_->add_child(island);
      islands_.push_back(island);
    }
    mark_profile_entered(*islands_[1]);
    // The functions under test read the pocket from this global and not from an argument, so it
    // has to be set before they are called.
    current_pocket = pocket_;
  }
  // The global is cleared first so that it never points at a deleted pocket. A test that releases
  // the records in another way must empty islands_ and null pocket_, which leaves nothing to
  // delete here.
  void TearDown() override {
    current_pocket = nullptr;
    for (kez_profile* island : islands_) delete island;
    delete pocket_;
  }
  kez_profile* pocket_ = nullptr;
  std::vector<kez_profile*> islands_;
};

TEST_F(CurrentPocket, CountsItsIslands) {
  // Starts at a value no count can have, so the checks show that the function wrote it. Without a
  // pocket the call still answers 1 and writes 0.
  int count = -1;
  EXPECT_EQ(island_count(&count), 1);
  EXPECT_EQ(count, 2);
  current_pocket = nullptr;
  EXPECT_EQ(island_count(&count), 1);
  EXPECT_EQ(count, 0);
}

TEST_F(CurrentPocket, HandsOutIslandsOrTheirContoursButNeverAnEnteredOne) {
  MCX_Lin_List* children = pocket_->children;
  struct row {
    std::string name;
    int index;
    short use_sub;
    short result;
    const kez_profile* profile;
  } rows[] = {
      {"the island", 0, 0, 1, islands_[0]},
      {"its cutter-centre contour", 0, 1, 1, islands_[0]->sub_profile_at(0)},
      {"an entered island", 1, 0, 0, nullptr},
      {"an entered island's contour", 1, 1, 0, nullptr},
      {"beyond the list", 2, 0, 0, nullptr},
  };
  for (const row& r : rows) {
    kez_profile* out = nullptr;
    EXPECT_EQ(island_profile_at(children, r.index, r.use_sub, &out), r.result) << r.name;
    EXPECT_EQ(out, r.profile) << r.name;
  }
  // With its only contour gone, the request for a contour is refused; the island itself is not
  // handed out in its place.
  islands_[0]->delete_sub_profile(0);
  kez_profile* out = nullptr;
  EXPECT_EQ(island_profile_at(children, 0, 1, &out), 0);
}

// Every island of the pocket that island_profile_at gives goes in as the library's island chain,
// at the pocket's height, one line per segment.
TEST_F(CurrentPocket, IslandContoursReachThePocketingLibraryAsIslandChains) {
  // The chain list has to exist before a contour is fed, and pkt_free_all at the end releases the
  // library's data again.
  pkt_new_chain_list(1);
  int count = 0;
  island_count(&count);
  int id = 2;
  for (int i = 0; i < count; ++i) {
    kez_profile* contour = nullptr;
    // The entered second island is refused here, so it uses up no id and exactly one chain, with
    // id 2, is expected.
    if (island_profile_at(pocket_->children, i, 1, &contour)) {
      EXPECT_EQ(feed_island_chain(id++, contour), 1);
    }
  }
  ASSERT_NE(pkt_chain_list, nullptr);
  ASSERT_EQ(pkt_chain_list->inputs.count, 1);
  PktChain* chain = lin_at<PktChain>(pkt_chain_list->inputs, 0);
  EXPECT_EQ(chain->id, 2);
  EXPECT_EQ(chain->kind, 1);
  EXPECT_EQ(chain->z, 6.5);
  const std::vector<xyz> expected = wire_points(*islands_[0]->sub_profile_at(0));
  // A closed square has five nodes and so four segments; segment k runs from node k to node k + 1.
  ASSERT_EQ(chain->input.count, static_cast<int>(expected.size()) - 1);
  for (int k = 0; k < chain->input.count; ++k) {
    mw_vector s, e;
    lin_at<PktSegment>(chain->input, k)->curve->start_point(&s);
    lin_at<PktSegment>(chain->input, k)->curve->end_point(&e);
    EXPECT_EQ(lin_at<PktSegment>(chain->input, k)->curve->kind(), 0);
    EXPECT_EQ(s.x, expected[k].x) << k;
    EXPECT_EQ(s.y, expected[k].y) << k;
    EXPECT_EQ(e.x, expected[k + 1].x) << k;
    EXPECT_EQ(e.y, expected[k + 1].y) << k;
  }
  EXPECT_EQ(pkt_chain, nullptr);  // the chain was ended
  pkt_free_all(1);
}

TEST_F(CurrentPocket, NothingIsFedWithoutAPocketOrAContour) {
  pkt_new_chain_list(1);
  // Fetched while the pocket is still set, so the second refusal below is due to the missing
  // pocket alone.
  kez_profile* contour = islands_[0]->sub_profile_at(0);
  EXPECT_EQ(feed_island_chain(2, nullptr), 0);
  current_pocket = nullptr;
  EXPECT_EQ(feed_island_chain(2, contour), 0);
  EXPECT_EQ(pkt_chain_list->inputs.count, 0);
  pkt_free_all(1);
}

TEST_F(CurrentPocket, TheEngineFreeForgetsTheCurrentPocket) {
  // The pocket's records live in the pools that the free releases; drop the test's own pointers
  // to them first.
  islands_.clear();
  pocket_ = nullptr;
  // The start flags are global too; they are put back after the free so that later tests in this
  // process find them unchanged.
  const kez_engine_start_flags saved = kez_engine_flags;
  kez_free_engine_data();
  kez_engine_flags = saved;
  EXPECT_EQ(current_pocket, nullptr);
}

}  // namespace
