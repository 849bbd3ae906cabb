// The corner elements' own geometry: closing, reversing, densifying, the direction across them
// with its miter factor, and the boundary's ordering and dropping of elements.
#include "engine/rough/sharp_change.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/rough/tests/support/element_points.hpp"

namespace {

std::vector<double> xs_of(const std::vector<fm_position>& points) {
  std::vector<double> xs;
  for (const fm_position& p : points) xs.push_back(p.x);
  return xs;
}

TEST(SharpChangeElement, DensifyRefinesLongSegmentsNearTheirEnds) {
  struct densify_case {
    std::string name;
    double R, r;
    std::vector<double> xs;  // of the element after densifying a segment from 0 to 10
  };
  const densify_case cases[] = {
      // R < 10 <= 4R: whole-part(10 / 2) + 1 = 6 equal pieces.
      {"R 5, r 2", 5, 2, {0, 10.0 / 6, 20.0 / 6, 30.0 / 6, 40.0 / 6, 50.0 / 6, 10}},
      // 10 > 4R: r steps over 2R from each end.
      {"R 2, r 1", 2, 1, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}},
      {"R 12", 12, 2, {0, 10}},
      {"R 10 exactly", 10, 2, {0, 10}},
  };
  for (const densify_case& c : cases) {
    SCOPED_TRACE(c.name);
    element_of_points e({{0, 0, 0}, {10, 0, 0}});
    e.element->densify(c.R, c.r);
    const std::vector<double> xs = xs_of(e.positions());
    ASSERT_EQ(xs.size(), c.xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], c.xs[k], 1e-9);
  }
}

TEST(SharpChangeElement, DensifyCutsOnlyTheSegmentsThatWereThereAndOwnsWhatItInserts) {
  // Two segments in plan of 10 and 3 (with a rise): only the first is cut, and the inserted
  // points lie on the segments in 3D.
  element_of_points e({{0, 0, 0}, {10, 0, 5}, {13, 0, 5}});
  const int vertices = pool_in_use<PVERTEX>();
  e.element->densify(5, 2);
  const std::vector<fm_position> p = e.positions();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_NEAR(p[1].x, 10.0 / 6, 1e-9);
  EXPECT_NEAR(p[1].z, 5.0 / 6, 1e-9);
  EXPECT_NEAR(p[7].x, 13.0, 1e-9);
  EXPECT_EQ(pool_in_use<PVERTEX>(), vertices + 5);
  sharp_change_element* element = e.take();
  delete element;  // gives back the points it made, not the side's
  EXPECT_EQ(pool_in_use<PVERTEX>(), vertices);
}

TEST(SharpChangeElement, DirectionAcrossWithItsMiterFactor) {
  const double s = std::sqrt(0.5);
  struct direction_case {
    std::string name;
    std::vector<fm_position> points;
    int i;
    int orientation;
    double dx, dy, factor;
  };
  const direction_case cases[] = {
      {"start of a straight line along x", {{0, 0, 0}, {10, 0, 0}}, 0, 0, 0, -1, 1.0},
      {"end of it", {{0, 0, 0}, {10, 0, 0}}, 1, 0, 0, -1, 1.0},
      {"oriented: the other way", {{0, 0, 0}, {10, 0, 0}}, 0, 1, 0, 1, 1.0},
      {"a right-angle corner", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1, 0, s, -s, std::sqrt(2.0)},
      {"a shallow turn", {{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}, 1, 0, std::sin(std::acos(-1.0) / 8), -std::cos(std::acos(-1.0) / 8),
       std::sqrt(2 / (s + 1))},
      // Turning back beyond a right angle: the absolute cosine keeps the factor within sqrt 2.
      {"a sharp turn back", {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}}, 1, 0, std::nan(""), std::nan(""),
       std::sqrt(2 / (std::fabs(-std::cos(std::atan2(1.0, 10.0))) + 1))},
      // The closing point of a closed square: the last segment before the first.
      {"closing point of a square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 0, 0, -s, -s,
       std::sqrt(2.0)},
      {"closing point, as the last", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 4, 0, -s, -s,
       std::sqrt(2.0)},
      // A closed element folded back on itself at its closing point: normals there are opposite.
      {"closing point turning right back", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, 0, 0, 0, 0, 1.0},
  };
  for (const direction_case& c : cases) {
    SCOPED_TRACE(c.name);
    element_of_points e(c.points);
    e.element->orientation = c.orientation;
    double f = 0;
    const kez_vector d = e.element->direction_at(c.i, f);
    EXPECT_NEAR(f, c.factor, 1e-9);
    EXPECT_LE(f, std::sqrt(2.0) + 1e-12);
    EXPECT_EQ(d.z, 0.0);
    if (!std::isnan(c.dx)) {
      EXPECT_NEAR(d.x, c.dx, 1e-9);
      EXPECT_NEAR(d.y, c.dy, 1e-9);
    }
  }
}

TEST(SharpChangeElement, ClosedReversedAndPointsPutInAndTakenOut) {
  element_of_points open({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  EXPECT_EQ(open.element->is_closed(), 0);
  element_of_points closed({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 5e-7}});
  EXPECT_EQ(closed.element->is_closed(), 1);
  open.element->reverse();
  EXPECT_EQ(open.element->orientation, 1);
  EXPECT_DOUBLE_EQ(open.element->position(0).y, 10.0);
  open.element->reverse();
  EXPECT_EQ(open.element->orientation, 0);
  const int at = open.element->insert_between(1, 0.25);
  EXPECT_EQ(at, 2);
  EXPECT_DOUBLE_EQ(open.element->position(2).y, 2.5);
  open.element->remove_inserted(1);  // a side's corner, not one the element made: stays
  EXPECT_EQ(open.element->point_count(), 4);
  open.element->remove_inserted(2);
  EXPECT_EQ(open.element->point_count(), 3);
  EXPECT_DOUBLE_EQ(open.element->position(2).y, 10.0);
}

// A boundary of elements through the given point lists, in order.
struct boundary_of {
  std::vector<std::unique_ptr<element_of_points>> parts;
  sharp_change_boundary boundary;
  explicit boundary_of(const std::vector<std::vector<fm_position>>& elements) {
    int neighbour = 10;
    for (const auto& points : elements) {
      parts.push_back(std::make_unique<element_of_points>(points, 1, neighbour++));
      boundary.add(parts.back()->take());
    }
  }
  // The elements' neighbour faces in list order, with a minus for a reversed element.
  std::vector<int> order() const {
    std::vector<int> out;
    for (int i = 0; i < boundary.element_count(); ++i)
      out.push_back(boundary.element(i)->orientation != 0 ? -boundary.element(i)->neighbour_face
                                                          : boundary.element(i)->neighbour_face);
    return out;
  }
};

TEST(SharpChangeBoundary, OrderingChainsOpenElementsEndToEnd) {
  struct order_case {
    std::string name;
    std::vector<std::vector<fm_position>> elements;
    std::vector<int> order;
  };
  const fm_position a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0), far(50, 50, 0), farther(60, 60, 0);
  const order_case cases[] = {
      {"in order already", {{a, b}, {b, c}, {c, d}}, {10, 11, 12}},
      {"the next one further down the list", {{a, b}, {c, d}, {b, c}}, {10, 12, 11}},
      {"met by its end: reversed", {{a, b}, {c, b}}, {10, -11}},
      {"an unrelated one stays behind", {{a, b}, {far, farther}, {b, c}}, {10, 12, 11}},
      {"a closed element is never chained", {{a, b}, {b, c, d, b}, {b, d}}, {10, 12, 11}},
      {"a closed element chains nothing", {{a, b, c, a}, {a, d}}, {10, 11}},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.name);
    boundary_of b(c.elements);
    b.boundary.order_elements();
    EXPECT_EQ(b.order(), c.order);
  }
}

TEST(SharpChangeBoundary, ElementsNextToListedFacesAreDropped) {
  const fm_position a(0, 0, 0), b(10, 0, 0), c(10, 10, 0);
  boundary_of b3({{a, b}, {b, c}, {c, a}});  // neighbours 10, 11, 12
  const int elements = pool_in_use<sharp_change_element>();
  auto* faces = new MCX_Lin_List();
  lin_append(faces, face_item(11));
  lin_append(faces, face_item(99));
  EXPECT_EQ(face_listed(faces, 11), 1);
  EXPECT_EQ(face_listed(faces, 10), 0);
  b3.boundary.drop_elements_next_to(faces);
  EXPECT_EQ(b3.order(), (std::vector<int>{10, 12}));
  EXPECT_EQ(pool_in_use<sharp_change_element>(), elements - 1);
  lin_append(faces, face_item(10));
  lin_append(faces, face_item(12));
  b3.boundary.drop_elements_next_to(faces);
  EXPECT_EQ(b3.boundary.element_count(), 0);
  lin_destroy(faces);
}

}  // namespace
