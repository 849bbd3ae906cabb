/*
 * Checks how the engine's lead record is filled before a tool path is made. set_lead_conditions
 * takes the kind of lead from an operation and sizes it by the tool, while
 * set_lead_conditions_engine works from the engine parameters alone. Both return the record to
 * inspect, and values set in the parameters carry over from one call to the next within a test.
 */
#include "frame/lead_conditions.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "frame/tests/operation_test_support.hpp"

namespace {

class LeadConditions : public operation_test::OperationSession {
 protected:
  engine_parameters_guard parameters;
  void SetUp() override {
    OperationSession::SetUp();
    kez_engine_parameters& p = kez_params();
    // With inter_entry_exit at 0 the arc test can expect flag 0; the last test turns it on itself.
    kez_param_set_int(&p.inter_entry_exit, 0);
    kez_param_set_double(&p.engage_x, 0.0);
  }
  ParallelPlanesMethod op;
};

TEST_F(LeadConditions, ArcRadiiFollowTheToolAndTheApproachRate) {
  op.lead_kind = 3;
  struct Case {
    const ToolShape* tool;
    double rate, radius;
  } cases[] = {{ball, 100, 5.0}, {ball, 50, 2.5}, {nullptr, 100, 3.0}};  // no tool: "BALL TOOL DIAMETER"
  // The rate is a percentage of the full radius: 5.0 * 50 / 100 = 2.5.
  for (const Case& c : cases) {
    cam_config.circular_approach_rate = c.rate;
    kez_lead* lead = set_lead_conditions(op, c.tool);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->type, KEZ_CIRCULAR_ENGAGE);
    EXPECT_DOUBLE_EQ(lead->start_engage_radius, c.radius);
    EXPECT_DOUBLE_EQ(lead->end_engage_radius, c.radius);
    EXPECT_EQ(lead->flag, 0);
    EXPECT_DOUBLE_EQ(lead->start_engage_angle, kez_param_get_double(kez_params().engage_angle));
  }
}

TEST_F(LeadConditions, EntryPointOnlyFromAPickedStartPoint) {
  op.lead_kind = 1;
  op.start_point = K_POINT{0.01, 0.02, 0.5};
  op.clearance_z = 0.03;
  kez_lead* lead = set_lead_conditions(op, ball);
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, KEZ_POINT_POINT);
  EXPECT_EQ(lead->engage_point.x, 0.0);  // the earlier value stays

  op.use_start_point = 1;
  lead = set_lead_conditions(op, ball);
  ASSERT_NE(lead, nullptr);
  // Operation lengths are in metres and the lead's in millimetres, so 0.01 becomes 10. The pick's
  // own z of 0.5 would have given 500.
  EXPECT_DOUBLE_EQ(lead->engage_point.x, 10.0);
  EXPECT_DOUBLE_EQ(lead->engage_point.y, 20.0);
  EXPECT_DOUBLE_EQ(lead->engage_point.z, 30.0);  // the clearance height, not the pick's z
}

TEST_F(LeadConditions, LeadTypesFromTheParameters) {
  kez_engine_parameters& p = kez_params();
  kez_param_set_int(&p.lead_type, 5);
  kez_lead* lead = set_lead_conditions_engine();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, KEZ_TOOL_AXIS);

  kez_param_set_int(&p.lead_type, 2);
  kez_param_set_int(&p.inter_entry_exit, 1);
  kez_param_set_double(&p.inter_distance, 4.0);
  kez_param_set_double(&p.engage_distance, 6.0);
  lead = set_lead_conditions_engine();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, KEZ_VECTOR_DISTANCE);
  EXPECT_EQ(lead->flag, 1);
  EXPECT_DOUBLE_EQ(lead->start_engage_distance, 6.0);
  EXPECT_DOUBLE_EQ(lead->inter_engage_distance, 4.0);
  EXPECT_DOUBLE_EQ(lead->inter_exit_distance, 4.0);  // the intermediate length twice
  EXPECT_DOUBLE_EQ(lead->engage_vector.z, kez_param_get_double(p.start_k));

  // A circular lead with the intermediate values.
  kez_param_set_int(&p.lead_type, 3);
  // inter_entry_exit is still 1 from the step above, so the flag is expected again without being
  // set here.
  kez_param_set_double(&p.inter_angle, 45.0);
  lead = set_lead_conditions_engine();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->flag, 1);
  EXPECT_DOUBLE_EQ(lead->inter_engage_angle, 45.0);
}

}  // namespace
