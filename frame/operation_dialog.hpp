#pragma once
// Parts that the operations' main dialogs share: what they do before they open, the limits block
// of the machining box, the boundary and z range check boxes that disable its fields, the start point box
// with the advanced and change-tool buttons, the choice between the step and the scallop, and
// what they store of the box on OK.
#include <cstdint>
#include <string>

#include "frame/operation.hpp"

struct KuiWidget;

// A field's text as "%lg" writes it, in the C locale.
std::u16string lg_text(double value);

// The six limit fields: min x, max x, min y, max y, min z, max z, in the user's unit.
struct LimitsBlock {
  enum Field { min_x, max_x, min_y, max_y, min_z, max_z };
  double shown[6] = {};
  KuiWidget* fields[6] = {};

  // Text 18 and the fields in two columns (39, 41, 140 | 40, 42, 141), showing the box rounded.
  void create(KuiWidget* parent, const MachiningMethod& op);
  void enable_xy(bool on);
  void enable_z(bool on);
  // The box's x and y from the fields (metres).
  void store_xy(MachiningMethod& op) const;
  double metres(Field f) const;
};

// The state of an open main dialog, for its hooks.
struct MainDialog {
  using ToolChanged = void (*)(MainDialog& dialog);
  // The dialog of `operation`, opened with the tool `opened_with`.
  MainDialog(MachiningMethod& operation, ToolShape* opened_with, ToolChanged on_tool_changed = nullptr)
      : op(&operation), tool(opened_with), tool_changed(on_tool_changed) {}

  MachiningMethod* op = nullptr;
  LimitsBlock limits;
  KuiWidget *step = nullptr, *scallop = nullptr;
  // The tool the dialog works with: the one it opened with, then each one button 54 chose.
  ToolShape* tool = nullptr;
  // Called after button 54 chose a tool (not for none): refreshes what the kind keeps.
  ToolChanged tool_changed = nullptr;
  bool choosing_tool = false;
};

// Before a main dialog opens: the kind's advanced values exchanged with the operation and the
// kind marked as loaded.
void exchange_and_mark_loaded(MachiningMethod& op, OperationKind kind);
// Before a main dialog opens: the tool's status shown and the clearance plane put above the box.
void show_tool_and_place_clearance(MachiningMethod& op, const ToolShape* shape);

// The limits block with its max z field disabled, for the kinds that cut down from the box's top.
void add_limits_below_top(KuiWidget* parent, MainDialog& dialog, const MachiningMethod& op);
// Check box `label` on `value`; while checked the limit block's x/y fields are disabled.
KuiWidget* add_boundary_box(KuiWidget* parent, MainDialog& dialog, int label, int16_t* value);
// Check box 119 (pick the z range) on `value`; while checked the limit block's z fields are
// disabled.
KuiWidget* add_z_range_box(KuiWidget* parent, MainDialog& dialog, int16_t* value);
// Push buttons 53 (the operation's advanced dialog) and 54 (the tool selection: the chosen tool
// becomes the operation's `tool`), each guarded against re-entry.
void add_advanced_and_tool_buttons(KuiWidget* parent, MainDialog& dialog);
// Check box 22 (pick the start point) on `start_box`, then buttons 53 and 54: the foot of every
// main dialog with a start point.
void add_start_point_and_buttons(KuiWidget* parent, MainDialog& dialog, int16_t* start_box);
// Radio buttons 199 (use the step: the scallop field disabled) and 200 (use the scallop) on
// `choice`; the scallop field's state follows it from the start.
void add_step_scallop_choice(KuiWidget* parent, MainDialog& dialog, int16_t* choice);

// Runs a main dialog under message `title`: true when it was confirmed.
bool main_dialog_confirmed(KuiWidget* root, int title);
// On OK: the box's x and y from the limits block and the configured thinning tolerance.
void store_limits_xy_and_thinning(MachiningMethod& op, const MainDialog& dialog);
