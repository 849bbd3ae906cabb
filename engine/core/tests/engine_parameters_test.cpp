/*
 * Checks the engine's parameter table and the linked registry behind it: kinds, defaults,
 * numbering, name order, and how a set value is stacked on its default. A parameter enters the
 * registry when it is constructed and leaves it when it is destroyed, so local test parameters
 * share the list with those of the engine object for as long as they live. Reads go through the
 * typed getters, whose answer depends on the kind of the current value. The test that writes to
 * the shared engine object has to put its values back by hand.
 */
#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/message_buffer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// One row of the table below. The double holds flags and integers such as 16384 exactly, so the
// cast back to int in the comparison loses nothing.
struct expected_param {
  const char* name;
  int kind;
  double value;  // the default; flags and integers as whole numbers
};

// Every parameter with its kind and default, from the engine's parameter table.
constexpr int F = kez_param_flag, I = kez_param_integer, D = kez_param_double;
// Rows are matched by name, so their order is free. A new engine parameter needs a row here and a
// change to both counts of 118. The thinning_tol row is written as a product because the
// comparison is exact, and 0.01 * 0.1 after rounding need not equal the literal 0.001.
const expected_param expected_params[] = {
    {"ftol", D, 0.01}, {"tool_diameter", D, 10.0}, {"shank_length", D, 50.0}, {"limit_stroke", F, 1},
    {"transition", F, 1}, {"clearance_pln", D, -9999.0}, {"feed_distance", D, 2.0}, {"face_thickness", D, 0.0},
    {"min_stepfor", D, 0.05}, {"min_z", D, -99999.0}, {"start_x", D, 0.0}, {"start_y", D, 0.0},
    {"start_z", D, 0.0}, {"scale_factor", D, 1.0}, {"ramp_angle", D, 5.0}, {"engage_x", D, 0.0},
    {"engage_y", D, 0.0}, {"engage_z", D, 0.0}, {"exit_x", D, 0.0}, {"exit_y", D, 0.0}, {"exit_z", D, 0.0},
    {"start_i", D, 0.0}, {"start_j", D, 0.0}, {"start_k", D, -1.0}, {"exit_i", D, 0.0}, {"exit_j", D, 0.0},
    {"exit_k", D, 1.0}, {"inter_si", D, 0.0}, {"inter_sj", D, 0.0}, {"inter_sk", D, -1.0},
    {"inter_ei", D, 0.0}, {"inter_ej", D, 0.0}, {"inter_ek", D, 1.0}, {"engage_angle", D, 90.0},
    {"exit_angle", D, 90.0}, {"inter_angle", D, 90.0}, {"engage_distance", D, 10.0},
    {"exit_distance", D, 10.0}, {"inter_distance", D, 10.0}, {"engage_arc_radius", D, 5.0},
    {"exit_arc_radius", D, 5.0}, {"inter_arc_radius", D, 5.0}, {"inter_entry_exit", F, 0},
    {"lead_type", F, 0}, {"milling_style", F, 0}, {"rough_entry_type", F, 0}, {"thinning_tol", D, 0.01 * 0.1},
    {"prev_tool_type", F, 0}, {"left_tool_type", F, 0}, {"left_tool_dia", D, 5.0}, {"mach_mode", I, 7},
    {"left_mach_style", F, 0}, {"left_stp_over", D, 0.5}, {"left_shank_len", D, 150.0},
    {"toolpath_reorder_type", F, 0}, {"MCXEntryFromOutside", F, 1}, {"constraint", F, 0}, {"m_stl", F, 1},
    {"external_tp_display", F, 1}, {"disp_cloc_seg", I, 3}, {"import", F, 0}, {"iter_lim2", I, 50},
    {"generate_toolpath", F, 1}, {"undercut", F, 1}, {"cusp_control", F, 1}, {"thinning", F, 1},
    {"display_trans", F, 0}, {"roll_over", F, 0}, {"pln_tol", D, 0.0001}, {"write_txt_files", F, 0},
    {"new_assembly_method", F, 1}, {"insert_arc", F, 0}, {"remove_rev_arc", F, 1},
    // Parameters on which no computation depends.
    {"cell_size", D, 10.0}, {"corner_radius", D, 3.0}, {"taper_angle", D, 10.0}, {"frustum_length", D, 15.0},
    {"step_over", D, 2.0}, {"stroke_angle", D, 90.0}, {"zig_zag", F, 1}, {"boundary", F, 1},
    {"avoid_clearance", D, 1.5}, {"centrex", D, 0.0}, {"centrey", D, 0.0}, {"centrez", D, 0.0},
    {"radial_angle", D, 18.0}, {"z_step_over", D, 5.0}, {"min_rough_all", D, 1.0}, {"spiral_in", F, 1},
    {"profile_cut", F, 1}, {"radialout", F, 1}, {"rough_ramp", F, 0}, {"triangles_flipped", F, 0},
    {"island_at_top", F, 1}, {"old_offset_method", F, 0}, {"island_offset", F, 0}, {"scalop", D, 0.0},
    {"mtol", D, 0.02}, {"ndev", D, 0.0}, {"grdfactor", D, 1.0}, {"print_mem_stat", F, 0}, {"grid_mode", I, 2},
    {"adjust_mode", F, 0}, {"max_grid_lines", F, 0}, {"gfactor", D, 1.0}, {"print_vef", F, 0},
    {"print_size", F, 0}, {"disp_body", F, 0}, {"facet_wire_tol", D, 0.03}, {"disp_mark", F, 0},
    {"disp_stl_bnd", F, 0}, {"display_tool", F, 0}, {"print_stl", F, 0}, {"display_stl", F, 0},
    {"mem_msg", F, 0}, {"page_size", I, 16384}, {"bfactor", F, 1}, {"dist_fact", D, 1.0},
};

// Indexes the registry by walking it from its head. If two nodes had the same name, the later one
// would win, because the assignment overwrites the map entry.
std::map<std::string, const kez_param*> registered_params() {
  // Called for its effect, as the result is dropped: the engine's parameters must be in the list
  // before the walk starts.
  kez_params();
  std::map<std::string, const kez_param*> found;
  for (const kez_param* p = kez_param_registry; p != nullptr; p = p->next) found[p->name] = p;
  return found;
}

TEST(EngineParameters, EveryParameterHasItsKindAndDefault) {
  const auto found = registered_params();
  EXPECT_EQ(sizeof(expected_params) / sizeof(expected_params[0]), 118u);
  EXPECT_EQ(kez_params().count, 118);
  for (const expected_param& e : expected_params) {
    auto it = found.find(e.name);
    // Has to be fatal, since the next statement dereferences the iterator.
    ASSERT_NE(it, found.end()) << e.name;
    const kez_param& p = *it->second;
    // Reads the default node and not the current one, so values that another test has set do not
    // matter here.
    EXPECT_EQ(p.fallback->kind, e.kind) << e.name;
    if (e.kind == kez_param_double) {
      EXPECT_EQ(p.fallback->double_value, e.value) << e.name;
    } else {
      // Flags share the integer field; a separate field exists for doubles alone.
      EXPECT_EQ(p.fallback->int_value, static_cast<int>(e.value)) << e.name;
    }
  }
}

TEST(EngineParameters, NumbersNameTheParametersThatTheInterfaceSets) {
  // Slot 0 is a filler that makes the index equal the parameter number. Numbers run from 1 to 24,
  // and both neighbours of that range must give null.
  const char* by_number[25] = {nullptr,        "milling_style",  "rough_entry_type", "ramp_angle",
                               "limit_stroke", "tool_diameter",  "prev_tool_type",   "left_tool_type",
                               "left_tool_dia", "mach_mode",     "left_mach_style",  "left_stp_over",
                               "clearance_pln", "feed_distance", "ftol",             "min_stepfor",
                               "shank_length", "left_shank_len", "thinning_tol",     "inter_entry_exit",
                               "toolpath_reorder_type", "start_x", "start_y",        "start_z",
                               "MCXEntryFromOutside"};
  for (int n = 1; n <= 24; ++n) {
    ASSERT_NE(kez_param_by_number(n), nullptr) << n;
    EXPECT_STREQ(kez_param_by_number(n)->name, by_number[n]) << n;
  }
  EXPECT_EQ(kez_param_by_number(0), nullptr);
  EXPECT_EQ(kez_param_by_number(25), nullptr);
}

TEST(EngineParameters, RegistryIsOrderedByNameCompare) {
  kez_params();
  int count = 0;
  for (const kez_param* p = kez_param_registry; p != nullptr; p = p->next, ++count) {
    if (p->next != nullptr) {
      // Equal neighbours are allowed, because the comparison can give 0 for two names that differ
      // in spelling, such as "ab#cd" and "ab".
      EXPECT_LE(kez_param_name_compare(p->name, p->next->name), 0) << p->name;
    }
  }
  // A lower bound, since the registry also takes parameters that are constructed outside the
  // engine's table.
  EXPECT_GE(count, 118);
}

TEST(EngineParameters, NameCompareLowersCapitalsByCodeAndTakesHashTailAsOptional) {
  struct compare_case {
    const char* a;
    const char* b;
    int expected;
  };
  // A capital counts as its code minus 32: 'A' is 65 and becomes 33, which equals '!', and 'Z'
  // becomes 58, below 'a' at 97. A name that ends first sorts after the longer one, so "abc"
  // against "abcd" gives 1. A tail from '#' on matters when both names have one; against a plain
  // name it counts as the end, hence "ab#" against "abc" also gives 1. The byte 0xe9 sorts below
  // 'a', as a negative char would.
  const compare_case cases[] = {
      {"ftol", "ftol", 0},     {"abc", "abd", -1},        {"abd", "abc", 1},
      {"abc", "abcd", 1},      {"abcd", "abc", -1},       {"", "", 0},
      {"ab#cd", "ab", 0},      {"ab", "ab#cd", 0},        {"ab#x", "ab#y", -1},
      {"A", "!", 0},           {"a", "A", 1},             {"Zeta", "alpha", -1},
      {"\xe9", "a", -1},       {"a", "\xe9", 1},          {"ab#", "abc", 1},   {"abc#", "abc", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kez_param_name_compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(EngineParameters, FlagReadRuleFollowsTheKindOfTheCurrentValue) {
  kez_param flag("test_flag_rule", 1);
  EXPECT_EQ(kez_param_get_flag(flag), 1);
  kez_param_set_int(&flag, 2);
  EXPECT_EQ(flag.current->kind, kez_param_integer);
  // An integer 2 reads as flag 0: nonzero does not mean set. The double getter does not convert
  // either and gives 0.0.
  EXPECT_EQ(kez_param_get_flag(flag), 0);
  EXPECT_EQ(kez_param_get_int(flag), 2);
  EXPECT_EQ(kez_param_get_double(flag), 0.0);
  kez_param_set_int(&flag, 1);
  EXPECT_EQ(kez_param_get_flag(flag), 1);
  EXPECT_EQ(kez_param_get_int(flag), 1);
  // Two sets leave the default node and one current node above it.
  EXPECT_NE(flag.current, flag.fallback);
  EXPECT_EQ(flag.current->next, flag.fallback);
  EXPECT_EQ(flag.fallback->next, nullptr);
  EXPECT_EQ(flag.fallback->int_value, 1);
}

TEST(EngineParameters, SettersIgnoreAnotherKind) {
  kez_param integer("test_integer_kind", 7);
  kez_param real("test_double_kind", 2.5);
  kez_param_set_double(&integer, 9.5);
  kez_param_set_int(&real, 4);
  // A refused set adds no node, so the current pointer still equals the default. Getters of
  // another kind answer 0: the double 2.5 reads as integer 0, not 2.
  EXPECT_EQ(integer.current, integer.fallback);
  EXPECT_EQ(real.current, real.fallback);
  EXPECT_EQ(kez_param_get_int(integer), 7);
  EXPECT_EQ(kez_param_get_double(real), 2.5);
  EXPECT_EQ(kez_param_get_int(real), 0);
  EXPECT_EQ(kez_param_get_flag(integer), 0);

  kez_param_set_double(&real, 3.0);
  kez_param_set_double(&real, 4.0);
  EXPECT_EQ(kez_param_get_double(real), 4.0);
  EXPECT_EQ(real.fallback->double_value, 2.5);
  // The second set leaves no node for 3.0 behind, so repeated sets do not lengthen the chain.
  EXPECT_EQ(real.current->next, real.fallback);
}

TEST(EngineParameters, ParameterLeavesTheRegistryWhenDestroyed) {
  auto in_registry = [](const char* name) {
    for (const kez_param* p = kez_param_registry; p != nullptr; p = p->next)
      if (std::strcmp(p->name, name) == 0) return true;
    return false;
  };
  {
    // The inner block ends the parameter's lifetime before the last check. If the node stayed
    // linked, the registry would point at dead stack memory.
    kez_param scoped("test_scoped_param", 0);
    EXPECT_TRUE(in_registry("test_scoped_param"));
  }
  EXPECT_FALSE(in_registry("test_scoped_param"));
}

TEST(EngineParameters, DerivedDefaultsDoNotFollowLaterChanges) {
  kez_engine_parameters& p = kez_params();
  kez_param_set_double(&p.tool_diameter, 20.0);
  kez_param_set_double(&p.ftol, 0.5);
  // The defaults were fixed at 5.0 and 0.01 * 0.1. A thinning_tol that followed ftol by the same
  // factor would now read 0.05.
  EXPECT_EQ(kez_param_get_double(p.engage_arc_radius), 5.0);
  EXPECT_EQ(kez_param_get_double(p.exit_arc_radius), 5.0);
  EXPECT_EQ(kez_param_get_double(p.inter_arc_radius), 5.0);
  EXPECT_EQ(kez_param_get_double(p.thinning_tol), 0.01 * 0.1);
  // The object is shared, so later tests must find the default values again. The checks above are
  // non-fatal, which lets this run even when one of them fails.
  kez_param_set_double(&p.tool_diameter, 10.0);
  kez_param_set_double(&p.ftol, 0.01);
}

TEST(EngineGlobals, StartValues) {
  EXPECT_EQ(kez_clearance_z, 99999.0);
  // An array, not a pointer, so sizeof gives its capacity: 254 characters and the terminator.
  EXPECT_EQ(sizeof(kez_message_buffer), 255u);
}

}  // namespace
