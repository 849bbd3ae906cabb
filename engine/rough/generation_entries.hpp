#pragma once
// The generation entries of the pattern-based finishing methods (the drive-path loop over the
// model's grid with the cutter, the pattern and the method record) and of rest machining.
struct fm_grid;
struct fm_toolpath;
struct kez_box;
class tool;
class driver;
class method_var;

// Runs the drive-path loop from the start point (the engine parameters start_x, start_y and
// start_z; one that does not hold a double counts as 0.0; not scaled). 1 with the new toolpath
// (the caller's) in out; 0 with out null when the loop gave none (escape) or any argument is
// null.
int kez_gen_drive_path_toolpath(fm_grid* grid, tool* cutter, driver* pattern, method_var* record,
                                fm_toolpath** out);

// Rest machining over the model with the piece's box, from the engine parameters the frame set
// (rest_machining.hpp), while mach_mode is 7; any other mode answers 0 and leaves out untouched.
// 1 with the new toolpath (the caller's) in out.
int kez_gen_leftover_toolpath(fm_grid* grid, kez_box* box, fm_toolpath** out);
