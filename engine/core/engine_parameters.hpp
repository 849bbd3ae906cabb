#pragma once
// Named engine parameters and switches: process-wide values with a built-in default, read
// directly by the code that needs them through the rule of their kind, and set through the integer
// and double setters or by number. They live in system memory, so the free-all of the engine pools
// leaves them and their values in place.
#include <cstdint>

enum kez_param_kind : std::int32_t {
  kez_param_flag = 0,     // value 0 or 1
  kez_param_integer = 1,  // any other int
  kez_param_double = 2,
  kez_param_string = 3,   // exists only in the release rule of a node
};

struct kez_param_value {
  kez_param_value* next;  // the node it covers; null under the default node
  std::int32_t kind;
  union {
    std::int32_t int_value;
    double double_value;
    char* text_value;
  };
};

struct kez_param {
  kez_param* next;         // next in kez_param_registry
  char* name;              // owned copy, made when the parameter is linked
  kez_param_value* current;
  kez_param_value* fallback;  // the default node

  kez_param(const char* param_name, std::int32_t default_value);
  kez_param(const char* param_name, double default_value);
  ~kez_param();
  kez_param(const kez_param&) = delete;
  kez_param& operator=(const kez_param&) = delete;
};

// Head of the list of every parameter, ordered by kez_param_name_compare.
extern kez_param* kez_param_registry;

// -1, 0 or 1. 'A'..'Z' are lowered by 32 in code, characters compare as signed 8-bit codes, and
// the text after a '#' is an optional tail.
int kez_param_name_compare(const char* a, const char* b);

// Setters: an int goes only to a flag or integer parameter, a double only to a double one. The
// first set makes a node above the default; later sets overwrite it.
void kez_param_set_int(kez_param* param, std::int32_t value);
void kez_param_set_double(kez_param* param, double value);

// Readers: the current value when the kind fits the rule, else 0.
std::int32_t kez_param_get_flag(const kez_param& param);
std::int32_t kez_param_get_int(const kez_param& param);
double kez_param_get_double(const kez_param& param);

// Every parameter in registration order. The first group's order matters: the three arc radii
// and thinning_tol take their defaults from tool_diameter and ftol as they stand when made.
#define KEZ_ENGINE_PARAMETERS(INT, DBL, DERIVED)                                                 \
  DBL(ftol, 0.01) DBL(cell_size, 10.0) DBL(tool_diameter, 10.0) DBL(corner_radius, 3.0)         \
  DBL(taper_angle, 10.0) DBL(frustum_length, 15.0) DBL(shank_length, 50.0) DBL(step_over, 2.0)  \
  DBL(stroke_angle, 90.0) INT(zig_zag, 1) INT(boundary, 1) INT(limit_stroke, 1)                  \
  INT(transition, 1) DBL(clearance_pln, -9999.0) DBL(feed_distance, 2.0)                         \
  DBL(avoid_clearance, 1.5) DBL(face_thickness, 0.0) DBL(min_stepfor, 0.05) DBL(min_z, -99999.0) \
  DBL(start_x, 0.0) DBL(start_y, 0.0) DBL(start_z, 0.0) DBL(centrex, 0.0) DBL(centrey, 0.0)     \
  DBL(centrez, 0.0) DBL(radial_angle, 18.0) DBL(scale_factor, 1.0) DBL(z_step_over, 5.0)         \
  DBL(min_rough_all, 1.0) DBL(ramp_angle, 5.0) INT(spiral_in, 1) INT(profile_cut, 1)             \
  INT(radialout, 1) INT(rough_ramp, 0) INT(triangles_flipped, 0) INT(island_at_top, 1)           \
  INT(old_offset_method, 0) INT(island_offset, 0) DBL(scalop, 0.0) DBL(engage_x, 0.0)            \
  DBL(engage_y, 0.0) DBL(engage_z, 0.0) DBL(exit_x, 0.0) DBL(exit_y, 0.0) DBL(exit_z, 0.0)       \
  DBL(start_i, 0.0) DBL(start_j, 0.0) DBL(start_k, -1.0) DBL(exit_i, 0.0) DBL(exit_j, 0.0)       \
  DBL(exit_k, 1.0) DBL(inter_si, 0.0) DBL(inter_sj, 0.0) DBL(inter_sk, -1.0) DBL(inter_ei, 0.0)  \
  DBL(inter_ej, 0.0) DBL(inter_ek, 1.0) DBL(engage_angle, 90.0) DBL(exit_angle, 90.0)            \
  DBL(inter_angle, 90.0) DBL(engage_distance, 10.0) DBL(exit_distance, 10.0)                     \
  DBL(inter_distance, 10.0) DERIVED(engage_arc_radius, tool_diameter, 0.5)                       \
  DERIVED(exit_arc_radius, tool_diameter, 0.5) DERIVED(inter_arc_radius, tool_diameter, 0.5)     \
  INT(inter_entry_exit, 0) INT(lead_type, 0) INT(milling_style, 0) INT(rough_entry_type, 0)      \
  DERIVED(thinning_tol, ftol, 0.1) INT(prev_tool_type, 0) INT(left_tool_type, 0)                 \
  DBL(left_tool_dia, 5.0) INT(mach_mode, 7) INT(left_mach_style, 0) DBL(left_stp_over, 0.5)      \
  DBL(left_shank_len, 150.0) INT(toolpath_reorder_type, 0) INT(MCXEntryFromOutside, 1)           \
  DBL(mtol, 0.02) DBL(ndev, 0.0) DBL(grdfactor, 1.0) INT(external_tp_display, 1)                 \
  INT(disp_cloc_seg, 3) INT(import, 0) INT(print_mem_stat, 0) INT(iter_lim2, 50)                 \
  INT(grid_mode, 2) INT(adjust_mode, 0) INT(max_grid_lines, 0) DBL(gfactor, 1.0)                 \
  INT(print_vef, 0) INT(print_size, 0) INT(disp_body, 0) DBL(facet_wire_tol, 0.03)               \
  INT(generate_toolpath, 1) INT(disp_mark, 0) INT(undercut, 1) INT(cusp_control, 1)              \
  INT(thinning, 1) INT(m_stl, 1) INT(disp_stl_bnd, 0) DBL(dist_fact, 1.0) INT(display_tool, 0)   \
  INT(display_trans, 0) INT(roll_over, 0) INT(mem_msg, 0) INT(page_size, 16384) INT(bfactor, 1)  \
  INT(write_txt_files, 0) INT(new_assembly_method, 1) INT(insert_arc, 0) INT(remove_rev_arc, 1)  \
  INT(constraint, 0) DBL(pln_tol, 0.0001) INT(print_stl, 0) INT(display_stl, 0)

#define KEZ_PARAM_MEMBER(name, ...) kez_param name;
#define KEZ_PARAM_DERIVED_MEMBER(name, base, factor) kez_param name;

// The parameters as one process-wide record, made on first use in the order above.
#define KEZ_PARAM_ONE(...) +1
inline constexpr int kez_param_count =
    0 KEZ_ENGINE_PARAMETERS(KEZ_PARAM_ONE, KEZ_PARAM_ONE, KEZ_PARAM_ONE);
#undef KEZ_PARAM_ONE
static_assert(kez_param_count == 118);

struct kez_engine_parameters {
  KEZ_ENGINE_PARAMETERS(KEZ_PARAM_MEMBER, KEZ_PARAM_MEMBER, KEZ_PARAM_DERIVED_MEMBER)
  int count;  // kez_param_count
  kez_engine_parameters();
  kez_engine_parameters(const kez_engine_parameters&) = delete;
  kez_engine_parameters& operator=(const kez_engine_parameters&) = delete;
};

#undef KEZ_PARAM_MEMBER
#undef KEZ_PARAM_DERIVED_MEMBER

// The engine's parameters; made on the first call.
kez_engine_parameters& kez_params();

// The parameter that kez_set_param_by_id sets under `number` (1 to 24), or null.
kez_param* kez_param_by_number(int number);

// Height from which the flat, bull-nose and taper cutters measure contact depths; 99999.0 at
// start-up.
extern double kez_clearance_z;

// Status and error lines are formatted here (at most 254 characters and the terminator).
inline constexpr int kez_message_buffer_size = 255;
extern char kez_message_buffer[kez_message_buffer_size];
