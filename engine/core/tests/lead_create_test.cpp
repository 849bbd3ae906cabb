/*
 * Checks how a type number, a scale factor and a matching set of values become a newly allocated
 * lead. On success the call returns 1 and puts the lead in the reference argument, and the caller
 * must delete it before reusing the pointer; on failure it returns 0 and sets the pointer to null.
 * The tests follow the values into the lead's shared fields, where lengths are multiplied by the
 * scale and angles are kept.
 */
#include "engine/core/lead_create.hpp"

#include <gtest/gtest.h>

namespace {

void expect_vector(const kez_vector& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(LeadCreate, LengthsScaleAnglesStay) {
  kez_lead* lead = nullptr;
  ASSERT_EQ(kez_create_lead(1, 2.0, lead, kez_point_point_values{{1, 2, 3}}), 1);
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, KEZ_POINT_POINT);
  EXPECT_EQ(lead->flag, 0);
  EXPECT_EQ(lead->scale_factor, 2.0);
  EXPECT_DOUBLE_EQ(lead->engage_point.z, 6.0);
  delete lead;

  kez_circular_engage_values arcs;
  arcs.flag = 1;
  // Scaled by 2, the radii 5, 4 and 3 become 10, 8 and 6, while the angles 90, 45 and 30 must
  // arrive unchanged.
  arcs.start_angle = 90, arcs.start_radius = 5, arcs.end_angle = 45, arcs.end_radius = 4;
  arcs.inter_angle = 30, arcs.inter_radius = 3;
  ASSERT_EQ(kez_create_lead(3, 2.0, lead, arcs), 1);
  EXPECT_EQ(lead->flag, 1);
  EXPECT_EQ(lead->start_engage_angle, 90);
  EXPECT_EQ(lead->start_engage_radius, 10);
  EXPECT_EQ(lead->end_engage_angle, 45);
  EXPECT_EQ(lead->end_engage_radius, 8);
  EXPECT_EQ(lead->inter_engage_angle, 30);
  EXPECT_EQ(lead->inter_engage_radius, 6);
  EXPECT_EQ(lead->ramp_angle, 0.0);
  EXPECT_EQ(lead->start_engage_distance, 0.0);  // left for the method record
  delete lead;
}

TEST(LeadCreate, VectorLeadWithAndWithoutIntermediateLeads) {
  kez_vector_distance_values v;
  v.engage_vector = {0, 0, -1}, v.engage_distance = 5;
  v.exit_vector = {1, 0, 1}, v.exit_distance = 4;
  v.inter_engage_vector = {1, 1, 1}, v.inter_engage_distance = 7;
  v.inter_exit_vector = {2, 2, 2}, v.inter_exit_distance = 8;
  kez_lead* lead = nullptr;
  ASSERT_EQ(kez_create_lead(2, 0.5, lead, v), 1);
  // The direction vectors are scaled along with the distances, so a unit vector does not stay one:
  // (0, 0, -1) becomes (0, 0, -0.5).
  expect_vector(lead->engage_vector, 0, 0, -0.5);
  expect_vector(lead->exit_vector, 0.5, 0, 0.5);
  EXPECT_EQ(lead->start_engage_distance, 2.5);
  // The exit distance is kept in the field for the end of the engage: 4 * 0.5 = 2.
  EXPECT_EQ(lead->end_engage_distance, 2.0);
  // Without the flag the intermediate values are not read: straight down and up, no length.
  expect_vector(lead->inter_engage_vector, 0, 0, -0.5);
  // The fallback directions are scaled too, hence 0.5 and not 1.
  expect_vector(lead->inter_exit_vector, 0, 0, 0.5);
  EXPECT_EQ(lead->inter_engage_distance, 0.0);
  EXPECT_EQ(lead->inter_exit_distance, 0.0);
  delete lead;
  v.flag = 1;
  ASSERT_EQ(kez_create_lead(2, 0.5, lead, v), 1);
  expect_vector(lead->inter_engage_vector, 0.5, 0.5, 0.5);
  expect_vector(lead->inter_exit_vector, 1, 1, 1);
  EXPECT_EQ(lead->inter_engage_distance, 3.5);
  EXPECT_EQ(lead->inter_exit_distance, 4.0);
  delete lead;
}

TEST(LeadCreate, RoughingLeadsCarryTheirValues) {
  kez_lead* lead = nullptr;
  // After the flag come pairs of angle and length: (10, 2), (20, 3), (30, 4). With scale 2 the
  // lengths become 4, 6 and 8.
  kez_drill_angle_distance_values drill{1, 10, 2, 20, 3, 30, 4};
  ASSERT_EQ(kez_create_lead(4, 2.0, lead, drill), 1);
  EXPECT_EQ(lead->start_engage_distance, 4);
  EXPECT_EQ(lead->end_engage_distance, 6);
  EXPECT_EQ(lead->inter_engage_distance, 8);
  EXPECT_EQ(lead->inter_engage_angle, 30);
  EXPECT_EQ(lead->start_engage_radius, 0);
  delete lead;
  // The same pairs as for type 4, but the second number of each now lands in a radius field. The
  // flag is 0, so the third pair is dropped.
  kez_drill_circular_engage_values drill_arc{0, 10, 2, 20, 3, 30, 4};
  ASSERT_EQ(kez_create_lead(5, 2.0, lead, drill_arc), 1);
  EXPECT_EQ(lead->start_engage_radius, 4);
  EXPECT_EQ(lead->inter_engage_radius, 0);  // not read without the flag
  EXPECT_EQ(lead->inter_engage_angle, 0);
  delete lead;
  // Types 6 and 7: the flag marks a profile cut and gates the intermediate pair.
  kez_ramp_angle_distance_values ramp{0, 10, 2, 20, 3, 30, 4, 5};
  ASSERT_EQ(kez_create_lead(6, 2.0, lead, ramp), 1);
  EXPECT_EQ(lead->flag, 0);
  EXPECT_EQ(lead->ramp_angle, 5);
  EXPECT_EQ(lead->inter_engage_distance, 0);
  delete lead;
  // The trailing 5 is the ramp angle and is not doubled, unlike the radii 3 and 4, which become 6
  // and 8.
  kez_ramp_circular_engage_values ramp_arc{1, 10, 2, 20, 3, 30, 4, 5};
  ASSERT_EQ(kez_create_lead(7, 2.0, lead, ramp_arc), 1);
  EXPECT_EQ(lead->flag, 1);
  EXPECT_EQ(lead->ramp_angle, 5);
  EXPECT_EQ(lead->end_engage_radius, 6);
  EXPECT_EQ(lead->inter_engage_radius, 8);
  delete lead;
}

TEST(LeadCreate, UnknownTypeOrOtherTypesValuesMakeNoLead) {
  // Lives on the stack, so the call may overwrite a pointer to it but must not free what it points
  // to.
  kez_lead held;
  struct bad_case {
    int type;
    kez_lead_values values;
  };
  // Two type numbers outside the accepted range, then two valid ones paired with values of another
  // type. The values' own type decides, not their layout.
  const bad_case cases[] = {
      {8, kez_tool_axis_values{}},
      {-1, kez_tool_axis_values{}},
      {1, kez_vector_distance_values{}},  // values of type 2 for type 1
      {3, kez_drill_circular_engage_values{}},  // the same layout, another type
  };
  for (const auto& c : cases) {
    kez_lead* lead = &held;  // a lead held before is not reported as made
    EXPECT_EQ(kez_create_lead(c.type, 1.0, lead, c.values), 0) << c.type;
    EXPECT_EQ(lead, nullptr);
    kez_lead* none = nullptr;
    EXPECT_EQ(kez_create_lead(c.type, 1.0, none, c.values), 0);
    EXPECT_EQ(none, nullptr);
  }
  kez_lead* lead = &held;
  ASSERT_EQ(kez_create_lead(0, 1.0, lead, kez_tool_axis_values{}), 1);
  // A successful call allocates a new lead rather than filling the one the pointer held before.
  EXPECT_NE(lead, &held);
  EXPECT_EQ(lead->type, KEZ_TOOL_AXIS);
  delete lead;
}

}  // namespace
