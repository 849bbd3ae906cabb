#pragma once
// The engine's parameter table: every named parameter and switch with its built-in default, as
// one process-wide record, and the numbers by which the frame sets some of them.
#include <cstdint>

#include "engine/core/named_parameter.hpp"
#include "engine/core/parameter_numbers.hpp"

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
