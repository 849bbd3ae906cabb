/*
 * Names the numbers under which the frame looks up its texts, for use with frame_msg or with
 * functions such as show_import_message that take the number itself. The constants are grouped by
 * the dialog or command that shows them and not by value, so a new number has to be compared with
 * the whole list. Some names stand for a run of texts reached by adding an offset to the first, so
 * a number that seems free may be taken: 4, 5 and 6 belong to the run that starts at 3. A wrong
 * number still compiles and shows another text.
 */
#pragma once
// Numbers of the texts of the extension's message table ("Carvex.mes", table 0) that the frame
// shows, named by the place they have. Families of consecutive texts are named by their first.

// Piece, faceting and STL import.
inline constexpr int msg_pick_piece_solids = 1;
inline constexpr int msg_piece_not_valid = 81;
inline constexpr int msg_no_piece_defined = 82;
inline constexpr int msg_max_angle_error = 83;
inline constexpr int msg_faceting_piece = 84;
inline constexpr int msg_faceting_triangles = 85;
inline constexpr int msg_piece_model_built = 86;
inline constexpr int msg_faceting_face = 97;
inline constexpr int msg_import_stl_title = 154;
// Heads the progress display of the binary reader, which starts only after the user has accepted
// msg_no_solid_numbers.
inline constexpr int msg_reading_stl = 187;
inline constexpr int msg_facet_extra_corner = 177;
inline constexpr int msg_keyword_expected = 188;
// Put as a question before the facets of a binary file are read; a refusal closes the file and
// ends the import with 0.
inline constexpr int msg_no_solid_numbers = 238;
inline constexpr int msg_not_stl_file = 292;
// Asked at the first facet whose normal has a component beyond 1 in size, for example (0, 0, 1.5),
// and at most once per binary file because the reader remembers having asked. A refusal ends the
// import; otherwise the normal is kept as it was read.
inline constexpr int msg_normals_out_of_range = 293;
inline constexpr int msg_machining_tolerance = 269;
inline constexpr int msg_piece_parameters = 270;
inline constexpr int msg_stl_file_kind = 271;
inline constexpr int msg_stl_ascii = 272;
inline constexpr int msg_stl_binary = 273;
inline constexpr int msg_import_stl = 274;

// Refusals of the STL import and of model building.
inline constexpr int msg_file_not_opened = 930;  // followed by the path
inline constexpr int msg_no_facets = 931;
inline constexpr int msg_model_too_large = 932;  // the grid refused the model's box or facets
// Shown by the binary reader when the list refuses a facet. Failing to reserve the room beforehand
// shows nothing, since the list then grows while reading. The text of msg_out_of_memory (87) is a
// separate one.
inline constexpr int msg_no_memory = 933;
// Covers a file whose size cannot be found and one shorter than the 84 bytes of header and facet
// count. A binary file that ends among its facets does not lead here: the reader keeps the whole
// facets it got.
inline constexpr int msg_file_not_read = 934;

// Tool dialog and tool status.
inline constexpr int msg_tool = 7;
inline constexpr int msg_diameter = 8;
inline constexpr int msg_usable_length = 9;
inline constexpr int msg_more_settings = 10;
inline constexpr int msg_length = 12;
inline constexpr int msg_tool_kind = 13;
inline constexpr int msg_more = 15;
inline constexpr int msg_frustum_length = 16;
inline constexpr int msg_taper_angle = 17;
inline constexpr int msg_corner_radius = 21;
inline constexpr int msg_feed_rate = 79;
inline constexpr int msg_spindle_speed = 80;
inline constexpr int msg_m_function = 103;
inline constexpr int msg_tool_safety_distance = 104;
inline constexpr int msg_tool_setting_1 = 105;
inline constexpr int msg_tool_setting_2 = 106;
// The four kinds take 164 to 167, so taper is 164 + 2 = 166, and 168 is already msg_tool_label.
// The browser's run at msg_first_tool_kind has the same order but its own texts, so an offset fits
// both while the bases must not be mixed.
inline constexpr int msg_first_tool_kind_name = 164;  // ball end, then flat end, taper, bull nose
inline constexpr int msg_status_diameter = 189;
inline constexpr int msg_tool_diameter_refused = 935;  // a diameter that makes no tool
inline constexpr int msg_tool_value_refused = 936;     // another value that is no number or absurd

// Operation dialogs.
inline constexpr int msg_machining_limits = 18;
inline constexpr int msg_one_way = 20;
inline constexpr int msg_pick_start_point_box = 22;
inline constexpr int msg_clearance_plane = 26;
inline constexpr int msg_link_between_passes = 28;
inline constexpr int msg_tolerance = 29;
inline constexpr int msg_step_over = 30;
inline constexpr int msg_stroke_angle = 31;
inline constexpr int msg_stock_thickness = 33;
inline constexpr int msg_zig_zag = 34;
inline constexpr int msg_parallel_planes = 38;
inline constexpr int msg_x_min = 39;
inline constexpr int msg_x_max = 40;
inline constexpr int msg_y_min = 41;
inline constexpr int msg_y_max = 42;
inline constexpr int msg_scallop_height = 43;
// Labels a check box of the advanced dialog that run_advanced_dialog creates only for a layout
// with limit_box set.
inline constexpr int msg_limit_strokes = 48;
inline constexpr int msg_safety_distance = 51;
inline constexpr int msg_advanced = 53;
inline constexpr int msg_change_tool = 54;
inline constexpr int msg_pick_start_point = 62;
inline constexpr int msg_lead_in_and_out = 63;
inline constexpr int msg_boundary = 66;
inline constexpr int msg_use_boundary = 91;
inline constexpr int msg_3d_roughing = 95;
// Offsets 0 to 3 give 107 to 110. The last one is also named msg_along_surface, so both names lead
// to one text and neither can be renumbered alone.
inline constexpr int msg_first_boundary_mode = 107;  // tool outside, on, inside the boundary, along
// The run takes 113 to 115, so circular is 113 + 2. The offset is the place in the run and not the
// stored lead kind: lead_kind_of_choice yields 0, 1 or 3, and 113 + 3 would be 116,
// msg_along_boundary.
inline constexpr int msg_first_lead_kind = 113;      // tool axis, point to point, circular
inline constexpr int msg_z_min = 140;
inline constexpr int msg_z_max = 141;
inline constexpr int msg_use_step = 199;
inline constexpr int msg_use_scallop = 200;

// Titles of the operation kinds' advanced dialogs.
inline constexpr int msg_drive_curve_advanced = 64;
inline constexpr int msg_3d_roughing_advanced = 96;
inline constexpr int msg_parallel_planes_advanced = 112;
inline constexpr int msg_constant_z_advanced = 123;
inline constexpr int msg_spiral_advanced = 129;
inline constexpr int msg_radial_advanced = 134;
inline constexpr int msg_single_surface_advanced = 208;
inline constexpr int msg_remachining_advanced = 231;

// Fields and choices that one operation kind alone shows.
inline constexpr int msg_pick_z_range = 119;
inline constexpr int msg_pick_angles = 130;
inline constexpr int msg_use_outer_boundary = 131;
inline constexpr int msg_use_second_curve = 132;
inline constexpr int msg_entry_exit_between_passes = 148;
inline constexpr int msg_first_parameter_from = 190;
inline constexpr int msg_first_parameter_to = 191;
inline constexpr int msg_second_parameter_from = 192;
inline constexpr int msg_second_parameter_to = 193;
inline constexpr int msg_curve_step = 194;
inline constexpr int msg_pass_order = 195;
inline constexpr int msg_curves_along_first = 196;
inline constexpr int msg_curves_along_second = 197;
inline constexpr int msg_reference_tool = 209;
inline constexpr int msg_level_by_level = 215;
inline constexpr int msg_region_by_region = 216;
inline constexpr int msg_remachining_passes = 229;
// Three styles take 232 to 234, so pencil is 232 + 2 = 234.
inline constexpr int msg_first_rest_style = 232;  // along the corners, across them, pencil
inline constexpr int msg_ramp_angle = 236;

// Picks an operation command asks for.
inline constexpr int msg_pick_centre_point = 93;
inline constexpr int msg_pick_second_curve = 94;
inline constexpr int msg_pick_highest_point = 125;
inline constexpr int msg_pick_lowest_point = 126;
inline constexpr int msg_pick_start_angle_point = 133;
inline constexpr int msg_pick_outer_boundary = 135;
inline constexpr int msg_pick_end_angle_point = 136;
inline constexpr int msg_pick_drive_curve = 146;

// Computation, conversion and errors.
inline constexpr int msg_computation_error = 24;
inline constexpr int msg_no_method = 46;
inline constexpr int msg_no_cutter_or_boundary = 47;
inline constexpr int msg_no_boundary_or_pattern = 49;
inline constexpr int msg_no_toolpath = 50;
// A general title: command_not_available puts it over the box whose body is the refusal text.
inline constexpr int msg_box_title = 76;
inline constexpr int msg_out_of_memory = 87;
inline constexpr int msg_unexpected_error = 90;
inline constexpr int msg_computing_toolpath = 98;
inline constexpr int msg_converting_toolpath = 99;
inline constexpr int msg_converting_percent = 305;

// Progress texts the engine formats (its message slots), and the passes of a single surface.
inline constexpr int msg_computation_time = 149;
inline constexpr int msg_toolpath_time = 150;
inline constexpr int msg_linking_time = 151;
inline constexpr int msg_computing_passes = 156;
inline constexpr int msg_pass = 157;
inline constexpr int msg_linking_passes = 158;
inline constexpr int msg_roughing_level = 162;
inline constexpr int msg_level_pocket = 163;
inline constexpr int msg_rest_corner = 240;
inline constexpr int msg_rest_finding_corners = 241;
inline constexpr int msg_rest_building_passes = 242;

// Machining lists and the post-processor.
inline constexpr int msg_row_number = 124;
inline constexpr int msg_select_machinings = 169;
inline constexpr int msg_hide_machinings = 170;
inline constexpr int msg_show_toolpaths = 171;
inline constexpr int msg_tick_machinings = 172;
inline constexpr int msg_delete_machinings = 175;
inline constexpr int msg_post_select_machinings = 176;
// Title of the box whose body is msg_post_not_loaded; commands 21 to 30 show the pair when no
// post-processor is loaded.
inline constexpr int msg_post_processor = 243;
inline constexpr int msg_post_not_loaded = 244;

// The machining browser: headers, node texts and the labels and values of its listing.
inline constexpr int msg_z_step = 2;
// Ball is 3, flat 4, taper 5 and bull nose 6. msg_tool follows at 7, so the run cannot grow in
// place and a fifth kind would need a new run.
inline constexpr int msg_first_tool_kind = 3;  // ball, then flat, taper, bull nose
inline constexpr int msg_single_drive_curve = 27;
inline constexpr int msg_direct = 35;
inline constexpr int msg_constant_z = 52;
// One of four texts with similar names, next to msg_safety_distance (51), msg_tool_safety_distance
// (104) and msg_safety_distance_is (297). They are independent entries, so a change to one leaves
// the others as they are.
inline constexpr int msg_operation_safety_distance = 61;
inline constexpr int msg_angle_step = 67;
inline constexpr int msg_radial = 68;
inline constexpr int msg_start_angle = 69;
inline constexpr int msg_end_angle = 70;
inline constexpr int msg_lowest_z = 71;
inline constexpr int msg_highest_z = 72;
inline constexpr int msg_spiral = 89;
inline constexpr int msg_along_surface = 110;
inline constexpr int msg_at_clearance_plane = 111;
inline constexpr int msg_along_boundary = 116;
inline constexpr int msg_climb_milling = 120;
inline constexpr int msg_conventional_milling = 121;
inline constexpr int msg_forward = 127;
inline constexpr int msg_reverse = 128;
inline constexpr int msg_spiral_roughing = 137;
inline constexpr int msg_profile_cut = 138;
inline constexpr int msg_both_ways = 139;
inline constexpr int msg_flipped_triangles = 142;
inline constexpr int msg_operations = 143;
inline constexpr int msg_tool_label = 168;
inline constexpr int msg_island_offset = 145;
inline constexpr int msg_single_surface = 207;
inline constexpr int msg_parameter = 210;
inline constexpr int msg_value = 211;
inline constexpr int msg_milling_tool = 212;
inline constexpr int msg_browser_tool_kind = 213;
inline constexpr int msg_machining_browser = 214;
inline constexpr int msg_rough_spiral = 217;
inline constexpr int msg_rough_zig_zag = 218;
inline constexpr int msg_operation_kind = 219;
inline constexpr int msg_operation_number = 220;
inline constexpr int msg_lead_kind = 221;
inline constexpr int msg_switch_on = 224;
inline constexpr int msg_switch_off = 225;
inline constexpr int msg_strokes = 226;
inline constexpr int msg_direction = 227;
inline constexpr int msg_pattern = 228;
inline constexpr int msg_remachining = 230;
inline constexpr int msg_ramp = 237;

// Project export and the verification program.
inline constexpr int msg_save_project = 74;
inline constexpr int msg_project_files = 77;
inline constexpr int msg_all_files = 78;
inline constexpr int msg_verifier_missing = 155;
inline constexpr int msg_project_select_machinings = 173;
inline constexpr int msg_verify_select_machinings = 174;
// Toolpath display.
inline constexpr int msg_level_of = 201;
inline constexpr int msg_levels_prompt = 202;
inline constexpr int msg_status_x = 203;
inline constexpr int msg_status_y = 204;
inline constexpr int msg_status_z = 205;
// The highest number below 900; the remaining texts stand at 900 and from 930 to 936.
inline constexpr int msg_all_levels = 306;

// Toolpath editors: the point editor, its ranges, and the save question they share.
inline constexpr int msg_pick_toolpath_point = 222;
inline constexpr int msg_point_edited = 245;
inline constexpr int msg_edit_points = 246;
inline constexpr int msg_save_changes = 247;
inline constexpr int msg_modify_prompt = 248;
inline constexpr int msg_delete_prompt = 249;
inline constexpr int msg_insert_before_prompt = 250;
inline constexpr int msg_insert_after_prompt = 251;
inline constexpr int msg_point = 252;
inline constexpr int msg_point_x = 253;
inline constexpr int msg_point_y = 254;
inline constexpr int msg_point_z = 255;
inline constexpr int msg_move_type = 256;
// Six move types fill 257 to 262, so feed is 257 + 3 = 260. The next number, 263, is
// msg_previous_point, which leaves no place for a seventh type at the end of the run.
inline constexpr int msg_first_move_type = 257;  // clearance, approach, lead in, feed, lift off, retract
inline constexpr int msg_previous_point = 263;
inline constexpr int msg_this_point = 266;
inline constexpr int msg_next_point = 267;
inline constexpr int msg_save_failed = 268;
inline constexpr int msg_range_first = 275;
inline constexpr int msg_range_last = 276;
inline constexpr int msg_delete_range = 278;
inline constexpr int msg_range_feed = 279;
inline constexpr int msg_range_polyline = 280;
inline constexpr int msg_edit_toolpath = 281;
inline constexpr int msg_first_point_feed = 282;
inline constexpr int msg_new_feed = 283;
inline constexpr int msg_range_of_one_point = 284;
inline constexpr int msg_cannot_delete = 285;

// Clearance editor.
inline constexpr int msg_old_height = 286;
inline constexpr int msg_new_height = 287;
inline constexpr int msg_height_absolute = 288;
inline constexpr int msg_height_increment = 289;
inline constexpr int msg_clearance_moves = 290;
inline constexpr int msg_damaged_toolpath = 291;
inline constexpr int msg_box_top = 294;
inline constexpr int msg_heights = 295;
inline constexpr int msg_clearance_height = 296;
inline constexpr int msg_safety_distance_is = 297;
inline constexpr int msg_new_height_in_box = 298;
inline constexpr int msg_new_height_near_box = 299;
inline constexpr int msg_moves_before_after = 300;
inline constexpr int msg_moves_in_between = 301;
inline constexpr int msg_moves_both = 302;
inline constexpr int msg_no_point_at_height = 303;
inline constexpr int msg_select_one_machining = 304;

// Shown by commands whose work this build does not do yet.
inline constexpr int msg_command_not_available = 900;
