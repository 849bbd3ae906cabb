// The rules in which the four cutters' stepping differs: the slack of the step test, the link's
// handling of a too long step, the boundary point at a face change while keeping the height,
// and the depth from which the taper's drop starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

enum class kind { ball, flat, bull, taper };

const char* name_of(kind k) {
  switch (k) {
    case kind::ball: return "ball";
    case kind::flat: return "flat";
    case kind::bull: return "bull";
    case kind::taper: return "taper";
  }
  return "";
}

// Cutters of about radius 0.5 (stock 0, clearance height 30): a ball of radius 0.5, a flat of
// radius 0.5, a bull-nose with rc 0.2 and rf 0.4 (R 0.6), a taper with tip radius 0.25, L 0.5
// and tan a 0.5 (R 0.5).
std::unique_ptr<tool> make_cutter(kind k) {
  switch (k) {
    case kind::ball: return std::make_unique<ball>(1, 50, 0.5, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
    case kind::flat: return std::make_unique<flat>(1, 50, 0.5, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
    case kind::bull:
      return std::make_unique<fillet>(1.2, 0.2, 0.4, 50, 0.6, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1);
    case kind::taper:
      return std::make_unique<taper>(0.25, 1, 50, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 30, 2, 1);
  }
  return nullptr;
}

// A position step of a stroke or link for any cutter kind, the reference height at 30.
struct any_stroke {
  scoped_reference_height reference;
  test_model model;
  std::unique_ptr<tool> cutter;
  driver pattern;
  toolpath_seg segment;
  int go_on = 1, wall_stop = 0;

  any_stroke(kind k, const std::vector<std::vector<test_triangle>>& faces, double step,
             double reference_height = 30)
      : reference(reference_height),
        model(faces, 2.5),
        cutter(make_cutter(k)),
        pattern(nullptr, step, 1, 0.05, 0, 1, driver_parallel, 0) {
    put_on_grid(*cutter, model.grid());
  }
  ~any_stroke() { segment.free_points(); }
  int cut(double x, double y) {
    cutter->x = x, cutter->y = y;
    return cutter->cut_at(&pattern, model.grid(), nullptr, &segment, 0, go_on, wall_stop);
  }
  int cut_link(double x, double y) {
    cutter->x = x, cutter->y = y;
    return cutter->cut_at_link(&pattern, model.grid(), nullptr, &segment, 0, go_on, wall_stop);
  }
  // A cut point the segment starts with; the previous contact facet becomes the one under it.
  void add_point(double x, double y, double z) {
    drop_at(*cutter, model.grid(), x, y);
    cutter->previous_contact_facet = cutter->contact_facet;
    cutter_location* l = new cutter_location(fm_position(x, y, z), fm_position(x, y, z), 0);
    l->set_point_class(kez_class_cut);
    segment.append(l);
  }
  const cutter_location* point(int i) const {
    return static_cast<const cutter_location*>(segment.at(i));
  }
};

// The bull-nose rests on a horizontal facet's stored top, which the model keeps as a float
// rounded upwards: its heights there lie up to 1e-4 above the plane.
constexpr double stored_top_slack = 2e-4;

// A unit step (advance 1, step 1) onto the plane z = 3 from a point `rise` below it: the
// squared length is 1 + rise^2 against the squared step 1.
struct step_case {
  kind k;
  bool link;
  double rise;
  bool accepted;
};

void check_step(const step_case& c) {
  any_stroke s(c.k, {plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1);
  s.add_point(4, 5, 3 - c.rise);
  s.pattern.current = {4, 5};
  s.pattern.advance_length = 1.0;
  const int result = c.link ? s.cut_link(5, 5) : s.cut(5, 5);
  EXPECT_EQ(s.go_on, 1);
  if (!c.accepted) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(s.segment.count(), 1);
    EXPECT_EQ(s.pattern.current.x, 4);
    EXPECT_DOUBLE_EQ(s.pattern.advance_length, 0.5);
    return;
  }
  EXPECT_EQ(result, c.link ? 1 : 2);
  ASSERT_EQ(s.segment.count(), 2);
  EXPECT_NEAR(s.point(1)->position.z, 3, stored_top_slack);
  EXPECT_EQ(s.pattern.current.x, 5);
}

TEST(CutterStepping, StepTestSlackAndLinkRetriesPerCutter) {
  const step_case cases[] = {
      // 1 + 0.0004: beyond the slack of 1e-6, within 0.001.
      {kind::ball, false, 0.02, false},
      {kind::flat, false, 0.02, false},
      {kind::bull, false, 0.02, true},
      {kind::taper, false, 0.02, false},
      // 1 + 0.0016: beyond both slacks.
      {kind::bull, false, 0.04, false},
      // In a link the ball accepts every contact; the others retry a step their test fails.
      {kind::ball, true, 0.02, true},
      {kind::flat, true, 0.02, false},
      {kind::bull, true, 0.02, true},
      {kind::taper, true, 0.02, false},
      {kind::ball, true, 0.5, true},
      {kind::bull, true, 0.5, false},
      {kind::taper, true, 0.5, false},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.k)) + (c.link ? " link, rise " : " stroke, rise ") +
                 std::to_string(c.rise));
    check_step(c);
  }
}

// From the plane z = 3 (x < 10) onto the plane z = 3.2 (x >= 10), a separate face. Each cutter
// reaches the higher face at its own distance from x = 10 (at x = 9.5 the flat's rim touches
// it already), which is where the boundary lies.
struct face_case {
  kind k;
  int keep;
  bool boundary_emitted;
  double boundary_x;
};

void check_face_change(const face_case& c) {
  const keep_height_setting keep(c.keep);
  const std::vector<std::vector<test_triangle>> faces = {
      plane_triangles(0, 0, 10, 20, 3, 2, 4), plane_triangles(10, 0, 20, 20, 3.2, 2, 4)};
  any_stroke s(c.k, faces, 2);
  EXPECT_EQ(s.cut(8, 5), 2);
  ASSERT_EQ(s.segment.count(), 1);
  s.pattern.advance_length = 1.5;
  EXPECT_EQ(s.cut(10.5, 5), 1);
  ASSERT_EQ(s.segment.count(), c.boundary_emitted ? 4 : 3);
  if (c.boundary_emitted) {
    const cutter_location* boundary = s.point(1);
    EXPECT_LE(boundary->position.x, c.boundary_x + 1e-9);
    EXPECT_GT(boundary->position.x, c.boundary_x - 0.05);
    EXPECT_NEAR(boundary->position.z, 3, stored_top_slack);
    EXPECT_EQ(boundary->face, 0);
  }
  const cutter_location* past = s.point(s.segment.count() - 2);
  EXPECT_GE(past->position.x, c.boundary_x - 1e-9);
  EXPECT_LT(past->position.x, c.boundary_x + 0.05);
  EXPECT_EQ(past->face, 1);
  EXPECT_EQ(s.point(s.segment.count() - 1)->face, 1);
  EXPECT_EQ(s.cutter->previous_contact_facet->face, 1);
}

TEST(CutterStepping, BoundaryPointAtAFaceChangeWhileKeepingTheHeight) {
  const face_case cases[] = {
      // Only the flat emits the boundary point while keeping the height.
      {kind::ball, 1, false, 9.6},
      {kind::flat, 1, true, 9.5},
      {kind::bull, 1, false, 9.4},
      {kind::taper, 1, false, 9.65},
      {kind::ball, 0, true, 9.6},
      {kind::flat, 0, true, 9.5},
      {kind::bull, 0, true, 9.4},
      {kind::taper, 0, true, 9.65},
  };
  for (const face_case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.k)) + " keep " + std::to_string(c.keep));
    check_face_change(c);
  }
}

// The taper measures contacts as depths below the reference height; its drop starts deep enough
// to find a model more than 99999 below it, as at the start-up reference height with a model
// below z = 0.
struct deep_case {
  double reference_height, plane_z;
  bool link;
};

void check_deep_drop(const deep_case& c) {
  any_stroke s(kind::taper, {plane_triangles(0, 0, 20, 20, c.plane_z, 4, 4)}, 1,
               c.reference_height);
  const int result = c.link ? s.cut_link(5, 5) : s.cut(5, 5);
  EXPECT_EQ(result, c.link ? 1 : 2);
  ASSERT_EQ(s.segment.count(), 1);
  EXPECT_NEAR(s.point(0)->position.z, c.plane_z, 1e-9);
  EXPECT_EQ(s.point(0)->point_class(), kez_class_cut);
}

TEST(CutterStepping, TaperFindsAModelFarBelowTheReferenceHeight) {
  const deep_case cases[] = {
      {99999.0, -5, false},
      {99999.0, -5, true},
      {200000.0, 0, false},
  };
  for (const deep_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reference_height) + (c.link ? " link" : " stroke"));
    check_deep_drop(c);
  }
}

}  // namespace
