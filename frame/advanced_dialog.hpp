#pragma once
// The pieces of the operations' advanced dialogs: the four length fields, the radio groups of
// boundary mode, lead and links, and the confirmation that takes the lengths back (the tolerance
// never below the piece model's chordal tolerance). The shared dialog of operation.hpp is made of
// them; constant Z builds its own from them.
#include <cstdint>

#include "frame/operation.hpp"

struct KuiWidget;

// What the dialog shows: the kind's values with lengths rounded, and the clearance height.
struct AdvancedShown {
  AdvancedValues values;
  double clearance = 0;  // user units
};
AdvancedShown advanced_shown(const MachiningMethod& op, const AdvancedValues& values);

// Fields 26 (clearance plane), 51 (safety distance), 29 (tolerance), 33 (stock thickness).
void add_advanced_lengths(KuiWidget* parent, AdvancedShown& shown);
// Text 66 and radio buttons 107, 108, 109 (boundary mode 0, 1, 2).
void add_boundary_choice(KuiWidget* parent, AdvancedShown& shown);
// Text 63 and radio buttons 113, 114, 115 (lead kind 0, 1, 3).
void add_lead_choice(KuiWidget* parent, AdvancedShown& shown);
// Text 28 and radio buttons 110, 35, 111, 116 (links 1, 0, 2 and the kind's fourth); the fourth
// disabled when `fourth_enabled` is false.
void add_transition_choice(KuiWidget* parent, AdvancedShown& shown, bool fourth_enabled);

// On OK: the tolerance raised to the chordal tolerance, the shown values become the kind's, the
// clearance height goes back to the operation.
void confirm_advanced(MachiningMethod& op, AdvancedValues& values, AdvancedShown& shown);

// The operation's safety distance and tolerance become the kind's (user units): a first definition.
void take_advanced_lengths(const MachiningMethod& op, AdvancedValues& values);
// The kind's safety distance, tolerance and stock thickness into the operation (metres).
void apply_advanced_lengths(MachiningMethod& op, const AdvancedValues& values);
// The tolerance, raised to the piece model's chordal tolerance when smaller.
double at_least_chordal(double tolerance);
