/*
 * Checks kez_set_param_by_id, which writes one of the parameters numbered 1 to 24 from an int or a
 * double and answers 1 or 0. Each test takes an engine_parameters_guard first and then calls
 * set_known_values, so a refused write can be told from an accepted one by what is stored
 * afterwards. The stored side is read from the record kez_param_by_number finds, by the kind that
 * record carries. One table goes through the ranges number by number; the other tests cover kinds,
 * unknown numbers and what a refusal leaves alone.
 */
#include "engine/rough/parameter_by_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"

namespace {

// The kind takes part in the comparison, so a parameter that turned from an integer into a double
// of the same value counts as changed.
struct stored_value {
  std::int32_t kind;
  double value;
  bool operator==(const stored_value&) const = default;
};

// The id must be a known number, because the pointer found is dereferenced unchecked. Whatever is
// not a double is read from int_value; a 32-bit integer fits a double exactly, so one value type
// serves both.
stored_value stored(int id) {
  const kez_param& p = *kez_param_by_number(id);
  if (p.current->kind == kez_param_double) return {p.current->kind, p.current->double_value};
  return {p.current->kind, static_cast<double>(p.current->int_value)};
}

// The parameter numbered id sits at index id - 1.
std::vector<stored_value> all_stored() {
  std::vector<stored_value> values;
  for (int id = 1; id <= 24; ++id) values.push_back(stored(id));
  return values;
}

// Gives every numbered parameter a known accepted value, so each case starts from the same state
// whatever ran before in this process (each test's guard puts the values back afterwards).
void set_known_values() {
  // 1.5 lies inside the range of every number listed here, for instance 0 < 1.5 < 90 for number 3.
  // With the nine integers below and number 9 on its own, all 24 are covered.
  const double doubles[] = {3, 5, 8, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23};
  for (int id : doubles) ASSERT_EQ(kez_set_param_by_id(id, 1.5), 1) << id;
  const int ints[] = {1, 2, 4, 6, 7, 10, 19, 20, 24};
  for (int id : ints) ASSERT_EQ(kez_set_param_by_id(id, std::int32_t{1}), 1) << id;
  // Number 9 takes no integer but 7, so the 1 used for the other integers would be refused.
  ASSERT_EQ(kez_set_param_by_id(9, std::int32_t{7}), 1);
}

enum class given { integer, real };

// The value is held as a double for both kinds; the kind field decides which overload receives it.
struct by_id_case {
  int id;
  given kind;
  double value;
  int result;
  double stored_after;  // read by the kind of the parameter
};

TEST(ParameterByNumber, EveryNumberWithItsRangeCheck) {
  engine_parameters_guard parameters;
  const double keep = 1.5;  // the known double value, kept on refusal
  // Numbers 1 and 2 do not keep this on refusal but fall back to 0, and number 9 keeps its 7.
  const double keep_int = 1;
  // NaN compares false with everything, so a check written as v < 0 would let it pass; the rows
  // for 2 and 18 expect a refusal.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const by_id_case cases[] = {
      // 1 milling_style 0..2, refusal stores 0
      {1, given::integer, 2, 1, 2}, {1, given::integer, 3, 0, 0}, {1, given::integer, -1, 0, 0},
      // 2 rough_entry_type 0..1, refusal stores 0
      {2, given::integer, 0, 1, 0}, {2, given::integer, 2, 0, 0}, {2, given::real, nan, 0, 0},
      // 3 ramp_angle 0 < v < 90
      {3, given::real, 0.0, 0, keep}, {3, given::real, 90.0, 0, keep}, {3, given::real, 89.9, 1, 89.9},
      {3, given::integer, 45, 1, 45.0},
      // 4 limit_stroke 0..1
      {4, given::integer, 0, 1, 0}, {4, given::integer, 2, 0, keep_int},
      // 5 tool_diameter v >= 0
      {5, given::real, 0.0, 1, 0.0}, {5, given::real, -0.001, 0, keep}, {5, given::integer, 8, 1, 8.0},
      {5, given::integer, -1, 0, keep},
      // 6, 7 tool types 0..3; a double is truncated to the int kind first
      {6, given::integer, 3, 1, 3}, {6, given::integer, 4, 0, keep_int}, {6, given::real, 2.9, 1, 2},
      {6, given::real, 1e12, 0, keep_int}, {7, given::integer, 0, 1, 0}, {7, given::integer, -1, 0, keep_int},
      // 8 left_tool_dia
      {8, given::real, 6.0, 1, 6.0}, {8, given::real, -1.0, 0, keep},
      // 9 mach_mode only 7
      {9, given::integer, 6, 0, 7}, {9, given::integer, 8, 0, 7}, {9, given::real, 7.5, 1, 7},
      // 10 left_mach_style 0..3
      {10, given::integer, 3, 1, 3}, {10, given::integer, 4, 0, keep_int},
      // 11 left_stp_over, 13 feed_distance, 14 ftol, 15 min_stepfor, 16-18: v >= 0
      {11, given::real, -0.5, 0, keep}, {11, given::real, 0.25, 1, 0.25},
      {13, given::real, -2.0, 0, keep}, {13, given::real, 2.0, 1, 2.0},
      {14, given::real, -1e-9, 0, keep}, {14, given::real, 0.02, 1, 0.02},
      {15, given::real, -0.05, 0, keep}, {15, given::real, 0.0, 1, 0.0},
      {16, given::real, -1.0, 0, keep}, {16, given::real, 40.0, 1, 40.0},
      {17, given::real, -1.0, 0, keep}, {17, given::real, 100.0, 1, 100.0},
      {18, given::real, -1.0, 0, keep}, {18, given::real, 0.002, 1, 0.002},
      {18, given::real, nan, 0, keep},
      // 12, 21, 22, 23 accept anything, negatives included
      {12, given::real, -50.0, 1, -50.0}, {21, given::real, -3.0, 1, -3.0},
      {22, given::real, -4.0, 1, -4.0}, {23, given::integer, -5, 1, -5.0},
      // 19 inter_entry_exit v >= 0
      {19, given::integer, 5, 1, 5}, {19, given::integer, -1, 0, keep_int},
      // 20 toolpath_reorder_type, 24 MCXEntryFromOutside 0..1
      {20, given::integer, 1, 1, 1}, {20, given::integer, 2, 0, keep_int},
      {24, given::integer, 0, 1, 0}, {24, given::integer, 3, 0, keep_int},
  };
  for (const by_id_case& c : cases) {
    // Reset for each row, because rows of one number follow each other: after 5 has taken 0.0, the
    // refused -0.001 must still find 1.5.
    set_known_values();
    const int result = c.kind == given::integer
                           ? kez_set_param_by_id(c.id, static_cast<std::int32_t>(c.value))
                           : kez_set_param_by_id(c.id, c.value);
    EXPECT_EQ(result, c.result) << "id " << c.id << " value " << c.value;
    EXPECT_DOUBLE_EQ(stored(c.id).value, c.stored_after) << "id " << c.id << " value " << c.value;
  }
}

TEST(ParameterByNumber, DoublesStayDoublesAndIntsStayInts) {
  engine_parameters_guard parameters;
  set_known_values();
  // An int given for a double parameter is stored through the double setter.
  ASSERT_EQ(kez_set_param_by_id(21, std::int32_t{12}), 1);
  EXPECT_EQ(stored(21).kind, kez_param_double);
  EXPECT_EQ(kez_param_get_double(*kez_param_by_number(21)), 12.0);
  // A double given for an integer parameter is stored through the integer setter.
  ASSERT_EQ(kez_set_param_by_id(1, 1.0), 1);
  EXPECT_EQ(kez_param_get_int(*kez_param_by_number(1)), 1);
}

TEST(ParameterByNumber, FlagGivenTwoBecomesAnIntegerThatFlagReadersReadAsZero) {
  engine_parameters_guard parameters;
  set_known_values();
  ASSERT_EQ(kez_set_param_by_id(19, std::int32_t{2}), 1);
  const kez_param& p = kez_params().inter_entry_exit;
  EXPECT_EQ(p.current->kind, kez_param_integer);
  EXPECT_EQ(kez_param_get_int(p), 2);
  EXPECT_EQ(kez_param_get_flag(p), 0);
}

TEST(ParameterByNumber, NumbersOutsideTheTableAnswerOneAndChangeNothing) {
  engine_parameters_guard parameters;
  set_known_values();
  const std::vector<stored_value> before = all_stored();
  // Both neighbours of the range, two negatives and one far off. The answer 1 is the same as for
  // an accepted write, so only the comparison with the values before shows that nothing was
  // stored.
  for (int id : {0, 25, -1, -24, 1000}) {
    // A number wrongly led to some parameter would show either way: a range check would answer 0
    // to -7, and a parameter without one would store it.
    EXPECT_EQ(kez_set_param_by_id(id, std::int32_t{-7}), 1) << id;
    EXPECT_EQ(kez_set_param_by_id(id, -7.5), 1) << id;
  }
  EXPECT_EQ(all_stored(), before);
}

TEST(ParameterByNumber, ARefusalChangesOnlyItsOwnParameter) {
  engine_parameters_guard parameters;
  set_known_values();
  std::vector<stored_value> expected = all_stored();
  // 9 is above the upper limit 2 of number 1, which then stores 0 in place of the known 1.
  ASSERT_EQ(kez_set_param_by_id(1, std::int32_t{9}), 0);
  expected[0].value = 0;
  // Number 5 keeps its 1.5 when refused, so the expected list needs no change for it.
  ASSERT_EQ(kez_set_param_by_id(5, -3.0), 0);
  EXPECT_EQ(all_stored(), expected);
}

}  // namespace
