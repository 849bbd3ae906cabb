/*
 * Sets an engine parameter by number after checking the value against a table row that gives its
 * type and accepted values. Both overloads look up the parameter, convert the value to the row's
 * type and hand it to the matching setter, so a caller may pass either type for any number. The
 * result is 0 only for a refused value; an unknown number changes nothing and still gives 1.
 */
#include "engine/rough/parameter_by_number.hpp"

#include <cmath>
#include <limits>

#include "engine/core/engine_parameters.hpp"

namespace {

// Accepted values of one numbered parameter.
enum class accepts {
  int_range,         // low <= v <= high
  non_negative,      // v >= 0
  open_0_90,         // 0 < v < 90
  any,
};

// An int row is checked by low and high alone, whatever its rule says; a double row is checked by
// its rule alone.
struct numbered_parameter {
  bool is_double;
  accepts rule;
  std::int32_t low, high;  // int_range only
  // Decides what a refused value leaves behind: 3 for milling_style stores 0, while 4 for
  // left_tool_type keeps the former setting. Both calls return 0.
  bool zero_on_refusal;
};

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// Indexed by kez_param_number; entry 0 unused.
constexpr numbered_parameter numbered[kez_numbered_param_count + 1] = {
    {false, accepts::any, 0, 0, false},
    {false, accepts::int_range, 0, 2, true},        // 1 milling_style
    {false, accepts::int_range, 0, 1, true},        // 2 rough_entry_type
    {true, accepts::open_0_90, 0, 0, false},        // 3 ramp_angle
    {false, accepts::int_range, 0, 1, false},       // 4 limit_stroke
    {true, accepts::non_negative, 0, 0, false},     // 5 tool_diameter
    {false, accepts::int_range, 0, 3, false},       // 6 prev_tool_type
    {false, accepts::int_range, 0, 3, false},       // 7 left_tool_type
    {true, accepts::non_negative, 0, 0, false},     // 8 left_tool_dia
    {false, accepts::int_range, kez_rest_mach_mode, kez_rest_mach_mode, false},  // 9 mach_mode
    {false, accepts::int_range, 0, 3, false},       // 10 left_mach_style
    {true, accepts::non_negative, 0, 0, false},     // 11 left_stp_over
    {true, accepts::any, 0, 0, false},              // 12 clearance_pln
    {true, accepts::non_negative, 0, 0, false},     // 13 feed_distance
    {true, accepts::non_negative, 0, 0, false},     // 14 ftol
    {true, accepts::non_negative, 0, 0, false},     // 15 min_stepfor
    {true, accepts::non_negative, 0, 0, false},     // 16 shank_length
    {true, accepts::non_negative, 0, 0, false},     // 17 left_shank_len
    {true, accepts::non_negative, 0, 0, false},     // 18 thinning_tol
    {false, accepts::int_range, 0, int_max, false}, // 19 inter_entry_exit
    {false, accepts::int_range, 0, 1, false},       // 20 toolpath_reorder_type
    {true, accepts::any, 0, 0, false},              // 21 start_x
    {true, accepts::any, 0, 0, false},              // 22 start_y
    {true, accepts::any, 0, 0, false},              // 23 start_z
    {false, accepts::int_range, 0, 1, false},       // 24 MCXEntryFromOutside
};

// The reset writes an int, so zero_on_refusal suits int rows only; the table sets it on rows 1 and
// 2.
int refuse(const numbered_parameter& entry, kez_param* param) {
  if (entry.zero_on_refusal) kez_param_set_int(param, 0);
  return 0;
}

int set_int_parameter(const numbered_parameter& entry, kez_param* param, std::int32_t v) {
  if (v < entry.low || v > entry.high) return refuse(entry, param);
  kez_param_set_int(param, v);
  return 1;
}

int set_double_parameter(const numbered_parameter& entry, kez_param* param, double v) {
  bool ok = true;
  switch (entry.rule) {
    // NaN fails this comparison and those of open_0_90, so it is refused there, whereas a row with
    // accepts::any stores it.
    case accepts::non_negative: ok = v >= 0.0; break;
    case accepts::open_0_90: ok = v > 0.0 && v < 90.0; break;
    case accepts::any: break;
    case accepts::int_range: ok = false; break;
  }
  if (!ok) return refuse(entry, param);
  kez_param_set_double(param, v);
  return 1;
}

}  // namespace

int kez_set_param_by_id(int id, std::int32_t value) {
  kez_param* param = kez_param_by_number(id);
  if (param == nullptr) return 1;
  // The index has no check of its own: it relies on the null return above for numbers outside the
  // table.
  const numbered_parameter& entry = numbered[id];
  if (entry.is_double) return set_double_parameter(entry, param, static_cast<double>(value));
  return set_int_parameter(entry, param, value);
}

int kez_set_param_by_id(int id, double value) {
  kez_param* param = kez_param_by_number(id);
  if (param == nullptr) return 1;
  const numbered_parameter& entry = numbered[id];
  if (entry.is_double) return set_double_parameter(entry, param, value);
  // Truncation towards zero, as a C conversion; NaN and values beyond int32 are refused rather
  // than converted (the conversion would be undefined).
  const double truncated = std::trunc(value);
  // The negated form matters, as NaN makes both comparisons false and so lands in the refusal. The
  // range is tested after truncation: for milling_style 2.9 becomes 2 and is stored, and -0.5
  // becomes 0 and is stored too, but 3.0 is refused by the row's limits.
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) return refuse(entry, param);
  return set_int_parameter(entry, param, static_cast<std::int32_t>(truncated));
}
