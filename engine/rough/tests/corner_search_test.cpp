// The corner search: the sides of every face boundary probed with the previous cutter, elements
// where its contact comes down onto the face with a sharp change, and the faces that only the
// rest cutter reaches.
#include "engine/rough/corner_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/sharp_change.hpp"
#include "engine/rough/tests/support/rest_run_support.hpp"
#include "engine/rough/tests/support/rest_solids.hpp"

namespace {

struct search_result {
  std::vector<int> faces;
  struct element {
    int face, neighbour, points;
    fm_position first, last;
  };
  std::vector<element> elements;
};

search_result search(const test_solid& solid) {
  rest_setup run(solid);
  search_result out;
  EXPECT_EQ(build_model_boundary_info(run.grid()), 1);
  auto* faces = new MCX_Lin_List();
  sharp_change_boundary corners;
  find_sharp_changes(run.grid(), run.previous, run.rest, faces, &corners, run.method);
  for (int i = 0; i < faces->count; ++i) out.faces.push_back(item_face(lin_item_at(faces, i)));
  for (int i = 0; i < corners.element_count(); ++i) {
    const sharp_change_element& e = *corners.element(i);
    out.elements.push_back({e.face, e.neighbour_face, e.point_count(), e.position(0), e.position(e.point_count() - 1)});
  }
  lin_destroy(faces);
  return out;
}

bool on_x(const fm_position& a, const fm_position& b, double x) {
  return std::fabs(a.x - x) < 1e-9 && std::fabs(b.x - x) < 1e-9;
}

TEST(CornerSearch, ConcaveCornersOfTheSolidsBecomeElements) {
  engine_parameters_guard parameters;
  using namespace rest_solid_sizes;
  // The stepped block: the foot of each step's wall, on the step before it.
  const search_result steps = search(stepped_block_solid());
  ASSERT_EQ(steps.elements.size(), 2u);
  EXPECT_EQ(steps.elements[0].face, 7);
  EXPECT_TRUE(on_x(steps.elements[0].first, steps.elements[0].last, 20.0));
  EXPECT_EQ(steps.elements[1].face, 8);
  EXPECT_TRUE(on_x(steps.elements[1].first, steps.elements[1].last, 40.0));
  EXPECT_TRUE(steps.faces.empty());

  // A block standing on a plate, taller than 2: each side of the loop around it, with the
  // block's face that the previous cutter rested on last as the neighbour.
  const search_result block = search(plate_block_solid(8.0));
  ASSERT_EQ(block.elements.size(), 4u);
  for (const auto& e : block.elements) {
    EXPECT_EQ(e.face, 5);
    EXPECT_GE(e.neighbour, 6);
    EXPECT_LE(e.neighbour, 10);
    EXPECT_EQ(e.points, 2);
    for (const fm_position& p : {e.first, e.last}) {
      EXPECT_TRUE(std::fabs(p.x - block_x0) < 1e-9 || std::fabs(p.x - block_x1) < 1e-9);
      EXPECT_TRUE(std::fabs(p.y - block_y0) < 1e-9 || std::fabs(p.y - block_y1) < 1e-9);
    }
  }

  // The hemisphere's foot: one smooth closed side of 24 segments, probed up to four times, gives
  // one element and is not probed after it.
  const search_result dome = search(hemisphere_plate_solid());
  ASSERT_EQ(dome.elements.size(), 1u);
  EXPECT_EQ(dome.elements[0].face, 25);
  EXPECT_EQ(dome.elements[0].neighbour, 26);
  EXPECT_EQ(dome.elements[0].points, 25);

  // A cube has no concave corner.
  EXPECT_TRUE(search(cube_solid()).elements.empty());
}

TEST(CornerSearch, AFaceOnlyTheRestCutterReachesGoesIntoTheFaceList) {
  engine_parameters_guard parameters;
  // A fillet of radius 3 between the floor and the wall: the previous ball (radius 5) never
  // touches it on its probes, the rest ball (radius 2) does.
  const search_result fillet = search(fillet_corner_solid());
  EXPECT_EQ(fillet.faces, std::vector<int>{1});
  // The fillet's face running on into the wall's first millimetre meets the wall with upright
  // facets: where it is probed there, its inward direction is vertical and the face is given up.
  const search_result upright = search(fillet_corner_solid(4, true));
  EXPECT_TRUE(upright.faces.empty());
  for (const auto& e : upright.elements) EXPECT_NE(e.face, 1);
}

TEST(CornerSearch, AnOpenModelIsSearchedWithoutElementsOnItsUnsharedEdges) {
  engine_parameters_guard parameters;
  // A floor with a wall wound the wrong way round: the wall's foot has the floor's facet alone.
  test_solid open;
  open.faces = {plane_triangles(0, 0, 20, 10, 0, 2, 1),
                {{{20, 0, 0}, {20, 10, 0}, {20, 10, 5}}, {{20, 0, 0}, {20, 10, 5}, {20, 0, 5}}}};
  const search_result r = search(open);
  for (const auto& e : r.elements) EXPECT_NE(e.face, 1);
  for (int f : r.faces) EXPECT_NE(f, 1);
}

// A side through the points given.
struct side_of_points {
  bound_elem side;
  std::vector<PVERTEX*> vertices;
  explicit side_of_points(const std::vector<fm_position>& points) {
    for (const fm_position& p : points) {
      vertices.push_back(new PVERTEX(p, -1));
      lin_append(side.points, vertices.back());
    }
    for (std::size_t k = 0; k + 1 < points.size(); ++k) side.length += fm_position::distance(points[k], points[k + 1]);
  }
  ~side_of_points() {
    for (PVERTEX* v : vertices) delete v;
  }
};

std::vector<fm_position> along_x(const std::vector<double>& xs) {
  std::vector<fm_position> points;
  for (double x : xs) points.emplace_back(x, 0, 0);
  return points;
}

TEST(CornerSearch, ASideIsProbedOncePerQuarterOfItsLength) {
  struct quarter_case {
    std::string name;
    std::vector<double> xs;
    std::vector<int> probed;
  };
  const quarter_case cases[] = {
      {"one segment", {0, 40}, {0}},
      {"four equal segments", {0, 1, 2, 3, 4}, {1, 3}},
      {"eight equal segments", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {2, 5}},
      {"five equal segments", {0, 1, 2, 3, 4, 5}, {1, 3}},
      {"a long first segment", {0, 30, 31, 32, 33, 41}, {0, 4}},
      {"no segment", {0}, {}},
  };
  for (const quarter_case& c : cases) {
    SCOPED_TRACE(c.name);
    side_of_points s(along_x(c.xs));
    EXPECT_EQ(probed_segments(s.side), c.probed);
  }
}

// A result segment of locations with base points, contact points and faces.
struct located {
  fm_position base, contact;
  int face;
};

toolpath_seg* segment_of(const std::vector<located>& points) {
  auto* s = new toolpath_seg();
  for (const located& p : points) s->append(new cutter_location(p.base, p.contact, p.face));
  return s;
}

TEST(CornerSearch, ASharpChangeIsARiseOntoTheFaceOrADropOfMoreThanTwo) {
  const rest_setup run(cube_solid());  // only for its cutters: previous radius 5, rest radius 2
  struct change_case {
    std::string name;
    std::vector<located> path;
    int sharp;
    double face_width, other_width;
    int neighbour;
  };
  const change_case cases[] = {
      // Off a block's edge (face 3, contact 3 high) down onto the floor (face 1): the path
      // comes down and runs on flat, so it also bends upward.
      {"off a tall block",
       {{{0, 0, 13}, {0, 0, 13}, 3}, {{4, 0, 12}, {0, 0, 13}, 3}, {{5, 0, 10}, {5, 0, 10}, 1}, {{6, 0, 10}, {6, 0, 10}, 1}},
       1, 5.0, 0.0 - (4.0 / 5 * 2 + 0.0), 3},
      // Contacts 2.5 apart in height, the path straight: the drop alone.
      {"a drop of 2.5 on a straight path",
       {{{0, 0, 0}, {0, 0, 3}, 3}, {{1, 0, 0}, {1, 0, 2.5}, 3}, {{2, 0, 0}, {2, 0, 0}, 1}, {{3, 0, 0}, {3, 0, 0}, 1}},
       1, 2.0, 1.0, 3},
      {"a drop of 1.5 on a straight path",
       {{{0, 0, 0}, {0, 0, 3}, 3}, {{1, 0, 0}, {1, 0, 1.5}, 3}, {{2, 0, 0}, {2, 0, 0}, 1}, {{3, 0, 0}, {3, 0, 0}, 1}},
       0, 0, 0, 3},
      // A path that bends up by 10 degrees onto the face, contacts level.
      {"a bend up onto the face",
       {{{0, 0, 0}, {0, 0, 0}, 3}, {{1, 0, 0}, {1, 0, 0}, 3}, {{2, 0, 0}, {2, 0, 0}, 1}, {{3, 0, 0.1763}, {3, 0, 0.1763}, 1}},
       1, 2.0, 1.0, 3},
      {"a bend down onto the face",
       {{{0, 0, 0}, {0, 0, 0}, 3}, {{1, 0, 0}, {1, 0, 0}, 3}, {{2, 0, 0}, {2, 0, 0}, 1}, {{3, 0, -0.1763}, {3, 0, -0.1763}, 1}},
       0, 0, 0, 3},
      // On the face from the first location: the change after it is what counts.
      {"on the face from the start",
       {{{0, 0, 0}, {0, 0, 0}, 1}, {{1, 0, 0}, {1, 0, 0}, 1}, {{2, 0, 0}, {2, 0, 0}, 1}}, 0, 0, 0, 1},
      {"never on the face", {{{0, 0, 0}, {0, 0, 0}, 3}, {{1, 0, 0}, {1, 0, 0}, 3}, {{2, 0, 0}, {2, 0, 0}, 3}}, 0, 0, 0, 0},
      {"two locations", {{{0, 0, 5}, {0, 0, 5}, 3}, {{1, 0, 0}, {1, 0, 0}, 1}}, 0, 0, 0, 0},
      // Onto the face at the last location: no turn, the drop decides.
      {"down at the last location", {{{0, 0, 5}, {0, 0, 5}, 3}, {{1, 0, 5}, {1, 0, 5}, 3}, {{2, 0, 0}, {2, 0, 0}, 1}},
       1, 2.0, 1.0, 3},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    toolpath_seg* s = segment_of(c.path);
    double face_width = -1, other_width = -1;
    int neighbour = -1;
    EXPECT_EQ(test_sharp_change(s, 1, face_width, other_width, neighbour, run.previous, run.rest), c.sharp);
    if (c.sharp != 0) {
      EXPECT_NEAR(face_width, c.face_width, 1e-9);
      EXPECT_NEAR(other_width, c.other_width, 1e-9);
      EXPECT_EQ(neighbour, c.neighbour);
    }
    s->free_points();
    delete s;
  }
}

TEST(CornerSearch, ProbesTouchAFaceWhenALocationCarriesIt) {
  toolpath_seg* s = segment_of({{{0, 0, 0}, {0, 0, 0}, 4}, {{1, 0, 0}, {1, 0, 0}, -1}});
  EXPECT_EQ(probe_touches_face(s, 4), 1);
  EXPECT_EQ(probe_touches_face(s, 5), 0);
  EXPECT_EQ(probe_touches_face(nullptr, 4), 0);
  s->free_points();
  delete s;
}

TEST(CornerSearch, EachProbeDrivesIntoANewResultAndFreesTheOldOne) {
  engine_parameters_guard parameters;
  rest_setup run(stepped_block_solid());
  auto* probe = new kez_wire();
  probe->add_segment(fm_position(22, 20, 20), fm_position(14, 20, 20));  // off the step onto the one below
  toolpath_seg* result = nullptr;
  drive_probe(run.grid(), run.method, probe, run.previous, result);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(probe_touches_face(result, 7), 1);
  EXPECT_EQ(probe_touches_face(result, 8), 1);
  const int locations = pool_in_use<cutter_location>();
  drive_probe(run.grid(), run.method, probe, run.previous, result);
  EXPECT_EQ(pool_in_use<cutter_location>(), locations);  // the first result's points went back
  EXPECT_EQ(probe_touches_face(result, 7), 1);
  result->free_points();
  delete result;
  delete probe;
}

}  // namespace
