#pragma once
// Host icon ids and host commands of the toolpath display and the toolpath editors.

inline constexpr int icon_end = 218;
// Level browsing (display and point editor).
inline constexpr int icon_all_levels = 451, icon_first_level = 452, icon_last_level = 453, icon_next_level = 454,
                     icon_previous_level = 455, icon_animate = 456;
// Point editor: the point operations, paging, marks, modes and range operations.
inline constexpr int icon_modify_point = 457, icon_delete_point = 458, icon_insert_before = 459,
                     icon_insert_after = 460, icon_points_before = 461, icon_points_after = 462, icon_drop_marks = 463,
                     icon_point_mode = 464, icon_range_mode = 465, icon_delete_range = 466, icon_range_feed = 467,
                     icon_range_polyline = 468;
// Clearance editor: where the points move.
inline constexpr int icon_before_after = 469, icon_in_between = 471;
// Animation.
inline constexpr int icon_resume = 472, icon_pause = 473, icon_next_machining = 474, icon_faster = 475,
                     icon_slower = 476;

// Host commands that the level browser takes (with the shift key: to the first or last level).
inline constexpr int command_previous_level = 50, command_next_level = 51, command_all_levels = 52;

// Operation kind codes of the operations that work by z levels (constant Z, 3D roughing).
inline constexpr int operation_constant_z = 101, operation_rough = 104;
inline bool works_by_levels(int kind_code) { return kind_code == operation_constant_z || kind_code == operation_rough; }
