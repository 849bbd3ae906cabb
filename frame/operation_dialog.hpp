#pragma once
// Parts that the operations' main dialogs share: the limits block of the machining box, the
// boundary check box that disables its x/y fields, the advanced and change-tool buttons, and the
// choice between the step and the scallop.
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
  // The box's x and y from the fields (metres).
  void store_xy(MachiningMethod& op) const;
  double metres(Field f) const;
};

// The state of an open main dialog, for its hooks.
struct MainDialog {
  MachiningMethod* op = nullptr;
  LimitsBlock limits;
  KuiWidget *step = nullptr, *scallop = nullptr;
  // The tool the dialog works with: the one it opened with, then each one button 54 chose.
  ToolShape* tool = nullptr;
  // Called after button 54 chose a tool (not for none): refreshes what the kind keeps.
  void (*tool_changed)(MainDialog& dialog) = nullptr;
  bool choosing_tool = false;
};

// Check box `label` on `value`; while checked the limit block's x/y fields are disabled.
KuiWidget* add_boundary_box(KuiWidget* parent, MainDialog& dialog, int label, int16_t* value);
// Push buttons 53 (the operation's advanced dialog) and 54 (the tool selection: the chosen tool
// becomes the operation's `tool`), each guarded against re-entry.
void add_advanced_and_tool_buttons(KuiWidget* parent, MainDialog& dialog);
// Radio buttons 199 (use the step: the scallop field disabled) and 200 (use the scallop) on
// `choice`; the scallop field's state follows it from the start.
void add_step_scallop_choice(KuiWidget* parent, MainDialog& dialog, int16_t* choice);
