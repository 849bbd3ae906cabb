// Rest machining from triangles to a toolpath, without the frame: the engine parameters set by
// number as the frame sets them, then the generation entry, with the recording frame; on the
// stepped block, the pocket with its island and the hemisphere on a plate, a 10 mm previous ball
// and a 4 mm rest ball, every style. Each toolpath is held against the model itself: no move
// reaches into it, the material left in the corners is no more than the rest ball must leave,
// pencil passes touch both faces of their corner, and the segments follow each other as leads,
// cuts and links should.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "engine/rough/tests/support/rest_checks.hpp"
#include "engine/rough/tests/support/rest_run_support.hpp"

namespace {

constexpr double previous_diameter = 10.0, rest_diameter = 4.0, step = 0.5, tolerance = 0.01;

// A concave corner of a fixture: its line, its two faces, and how close to its ends sections
// lie. Within the previous radius of a third face the previous ball touches three faces and the
// section is no corner of two.
struct fixture_corner {
  std::vector<fm_position> line;
  int face_a, face_b;
  double end_margin;
};

struct road_fixture {
  std::string name;
  test_solid (*solid)();
  std::vector<fixture_corner> corners;
};

std::vector<fm_position> foot_circle() {
  std::vector<fm_position> circle;
  for (int k = 0; k <= 24; ++k) {
    const double a = 2 * std::numbers::pi * k / 24;
    circle.emplace_back(20 * std::cos(a), 20 * std::sin(a), 5);
  }
  return circle;
}

test_solid hemisphere() { return hemisphere_plate_solid(); }

const std::vector<road_fixture>& fixtures() {
  static const std::vector<road_fixture> all = {
      // The foot of each step's wall; the lines end at the block's open sides.
      {"stepped_block", stepped_block_solid, {{{{20, 0, 0}, {20, 40, 0}}, 7, 4, 1.0}, {{{40, 0, 0}, {40, 40, 0}}, 8, 5, 1.0}}},
      // The pocket's walls at x 10 and 50 and the island's at x 24 and 36 (the sides along x lie
      // in gaps narrower than the previous ball, which its probes never reach down into).
      {"pocket_with_island",
       pocket_island_solid,
       {{{{10, 8, 0}, {10, 32, 0}}, 10, 9, 5.0},
        {{{50, 8, 0}, {50, 32, 0}}, 10, 7, 5.0},
        {{{24, 15, 0}, {24, 25, 0}}, 10, 14, 5.0},
        {{{36, 15, 0}, {36, 25, 0}}, 10, 12, 5.0}}},
      // The dome's foot, all round.
      {"hemisphere_on_a_plate", hemisphere, {{foot_circle(), 25, 26, 0.0}}},
  };
  return all;
}

struct road_case {
  int fixture, style;
};

std::string case_name(const testing::TestParamInfo<road_case>& info) {
  return fixtures()[info.param.fixture].name + "_style_" + std::to_string(info.param.style);
}

void PrintTo(const road_case& c, std::ostream* os) { *os << fixtures()[c.fixture].name << ", style " << c.style; }

// Segment kinds (toolpath_structure) as corners that follow each other: every corner "I C",
// with linked passes "I C L C ..." (at least one link), then "O"; nothing else.
bool corners_follow_each_other(const std::string& kinds, bool linked) {
  std::istringstream in(kinds);
  std::vector<std::string> k;
  for (std::string word; in >> word;) k.push_back(word);
  std::size_t i = 0;
  auto take = [&](const char* kind) { return i < k.size() && k[i] == kind ? (++i, true) : false; };
  do {
    if (!take("I") || !take("C")) return false;
    int links = 0;
    while (take("L")) {
      if (!take("C")) return false;
      ++links;
    }
    if (linked != (links > 0) || !take("O")) return false;
  } while (i < k.size());
  return true;
}

class RestMachiningRoad : public testing::TestWithParam<road_case> {
 protected:
  engine_parameters_guard parameters_;
  recording_frame frame_;
};

TEST_P(RestMachiningRoad, TheToolpathStaysOutOfTheModelAndCleansItsCorners) {
  const road_fixture& f = fixtures()[GetParam().fixture];
  const int style = GetParam().style;
  const test_solid solid = f.solid();
  const test_model model(solid.faces, 5.0, 1.0);
  kez_box box = solid_box(solid);
  ASSERT_EQ(kez_set_param_by_id(kez_number_left_tool_dia, rest_diameter), 1);
  ASSERT_EQ(kez_set_param_by_id(kez_number_tool_diameter, previous_diameter), 1);
  ASSERT_EQ(kez_set_param_by_id(kez_number_shank_length, 50.0), 1);
  ASSERT_EQ(kez_set_param_by_id(kez_number_left_mach_style, style), 1);
  ASSERT_EQ(kez_set_param_by_id(kez_number_left_stp_over, step), 1);
  set_rest_messages(frame_.messages);
  fm_toolpath* path = nullptr;
  ASSERT_EQ(kez_gen_leftover_toolpath(model.grid(), &box, &path), 1);
  ASSERT_NE(path, nullptr);

  const gouge_mesh mesh(all_triangles(solid.faces));
  gouge_options options;
  options.tolerance = tolerance;
  const gouge_report gouges = check_gouges(mesh, gouge_cutter::ball(rest_diameter), *path, options);
  EXPECT_TRUE(gouges.clean()) << gouges.describe();
  RecordProperty("moves", gouges.describe());  // the figures, in the XML output

  // The first corner's paths begin with a lead-in alone, every later corner with the lead-out
  // of the one before and its own lead-in; one lead-out ends the toolpath. Along-corner passes
  // are linked; the other styles make one path a corner.
  std::string fault;
  const std::string kinds = toolpath_structure(*path, fault);
  EXPECT_EQ(fault, "");
  EXPECT_TRUE(corners_follow_each_other(kinds, style == 0)) << kinds;
  int corners = 0;
  for (const std::string& line : frame_.lines) corners += line == "corner" ? 1 : 0;
  EXPECT_EQ(corners, static_cast<int>(f.corners.size()));
  int changes = 0;
  for (std::size_t k = kinds.find("O I"); k != std::string::npos; k = kinds.find("O I", k + 1)) ++changes;
  EXPECT_EQ(changes, corners - 1);

  if (style <= 1) {
    material_settings settings;
    settings.previous_radius = previous_diameter / 2;
    settings.rest_radius = rest_diameter / 2;
    settings.tolerance = tolerance;
    settings.measure_spacing = style == 0;  // along: as the passes cross each section
    settings.spacing = step;                // across: the legs lie a step apart
    std::string material;
    for (const fixture_corner& c : f.corners) {
      material_corner section{c.line, 2.0, c.end_margin};
      const material_report report = check_corner_material(mesh, *path, section, settings);
      EXPECT_GT(report.samples, 0);
      EXPECT_TRUE(report.clean()) << report.describe();
      EXPECT_LE(report.widest_spacing, 2 * step + 1e-6) << report.describe();
      material += report.describe() + "; ";
    }
    RecordProperty("material", material);
  } else {
    std::vector<touch_corner> corners_touched;
    for (const fixture_corner& c : f.corners)
      corners_touched.push_back({c.line, solid.faces[c.face_a], solid.faces[c.face_b]});
    const touch_report touch = check_pencil_touch(*path, rest_diameter / 2, corners_touched);
    EXPECT_GT(touch.locations, 0);
    EXPECT_LE(touch.worst, tolerance) << touch.describe();
    RecordProperty("touch", touch.describe());
  }
  path->free_segments();
  delete path;
}

std::vector<road_case> all_cases() {
  std::vector<road_case> cases;
  for (int f = 0; f < static_cast<int>(fixtures().size()); ++f)
    for (int style = 0; style <= 3; ++style) cases.push_back({f, style});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RestMachiningRoad, testing::ValuesIn(all_cases()), case_name);

}  // namespace
