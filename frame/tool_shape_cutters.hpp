#pragma once
// The engine's cutter entries as the tool shapes call them, through a table that tests can fill
// with recording entries. An empty slot refuses (0), as the engine refuses a cutter it cannot
// make. Sizes in millimetres, taper angles in degrees.
class tool;
class method_var;
struct kez_rough_mthd_var;

struct CutterEntries {
  int (*ball)(double diameter, double shank, method_var* record, tool** out) = nullptr;
  int (*flat)(double diameter, double shank, method_var* record, tool** out) = nullptr;
  int (*taper)(double diameter, double shank, double frustum, double angle, method_var* record, tool** out) = nullptr;
  int (*bull)(double diameter, double shank, double corner, method_var* record, tool** out) = nullptr;
  int (*rough_ball)(double diameter, double shank, kez_rough_mthd_var* record, tool** out) = nullptr;
  int (*rough_flat)(double diameter, double shank, kez_rough_mthd_var* record, tool** out) = nullptr;
  int (*rough_taper)(double diameter, double shank, double frustum, double angle, kez_rough_mthd_var* record,
                     tool** out) = nullptr;
  int (*rough_bull)(double diameter, double shank, double corner, kez_rough_mthd_var* record, tool** out) = nullptr;
};

// The entries in use: the engine's own unless a test replaced them.
CutterEntries& cutter_entries();
