#pragma once
// The generation entry of the pattern-based finishing methods: the drive-path loop over the
// model's grid with the cutter, the pattern and the method record.
struct fm_grid;
struct fm_toolpath;
class tool;
class driver;
class method_var;

// Runs the drive-path loop from the start point (the engine parameters start_x, start_y and
// start_z; one that does not hold a double counts as 0.0; not scaled). 1 with the new toolpath
// (the caller's) in out; 0 with out null when the loop gave none (escape) or any argument is
// null.
int kez_gen_drive_path_toolpath(fm_grid* grid, tool* cutter, driver* pattern, method_var* record,
                                fm_toolpath** out);
