#pragma once
// Milling operations: what every kind shares. An operation lives for one menu command: it is
// made, given the piece box, edited in its dialog, picks what it needs, builds the engine's
// inputs for the computation and finally writes itself into the host's machining database.
// Lengths are metres and angles radians; the engine gets millimetres and degrees.
#include <cstdint>

#include "frame/message_numbers.hpp"
#include "frame/operation_context.hpp"
#include "platform/host/host_records.hpp"

struct kez_rough_mthd_var;

class MachiningMethod {
 public:
  K_POINT box_min{}, box_max{};
  K_POINT start_point{};
  double step_over = 0;
  double scallop = 0;
  double tolerance = 0;
  double thinning_tolerance = 0;
  double angle_error = 0;
  double clearance_z = 0;
  int32_t transition = 0;
  double safety_distance = 0;
  int16_t use_boundary = 0;
  int16_t use_start_point = 0;
  double stock_thickness = 0;
  double high_limit = 0;
  int32_t boundary_c = 1;
  ToolShape* tool = nullptr;  // the tool chosen in the main dialog
  int32_t lead_kind = 0;

  MachiningMethod();
  virtual ~MachiningMethod() = default;
  MachiningMethod(const MachiningMethod&) = delete;
  MachiningMethod& operator=(const MachiningMethod&) = delete;

  // The kind's main dialog: 1 confirmed.
  virtual int16_t edit_parameters(ToolShape* shape) = 0;
  // Kind-wide advanced values to the operation (values loaded) or from it (not yet): 1 / 0.
  virtual int16_t exchange_advanced_values() = 0;
  virtual int16_t edit_advanced() = 0;
  virtual void get_box(K_POINT& min, K_POINT& max) const;
  virtual void set_box(const K_POINT& min, const K_POINT& max);
  // The host operation and machining under `path`; the machining's id in `id`. 1 on success.
  virtual int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) = 0;
  virtual double get_tolerance() const { return tolerance; }
  virtual int16_t setup_rough_method(const ToolShape*, kez_rough_mthd_var**) { return 0; }
  virtual int16_t setup_method(const ToolShape*, method_var**) { return 0; }
  virtual int16_t setup_boundary(const Polyline*, method_var*, driver**) { return 0; }
  virtual int16_t setup_rough_boundary(kez_wire**) { return 0; }
  // Picks the start point (prompt message 62). The pick's result.
  virtual int16_t pick_start_point();
  // Picks a point with `prompt` and marks it. The pick's result.
  virtual int16_t pick_point(const char16_t* prompt, K_POINT& out);
  virtual void reset() {}
  // Writes `polyline` (millimetres) to the work folder: kind 0 "cxpiece.dbg", 1 "cx2bound.dbg",
  // 2 "cxsdrive.dbg"; other kinds write nothing.
  virtual void dump_debug(const Polyline& polyline, int16_t kind) const;
};

// Operation kinds, by their host operation code.
enum OperationKind : int {
  op_parallel_planes = 0, op_constant_z, op_spiral, op_rough, op_radial,  // first group
  op_drive_curve, op_single_surface, op_remachining,                       // second group
  op_kind_count
};

// Process-wide flag per kind: dialog values were loaded once.
int16_t& values_loaded(OperationKind kind);
// A piece reset: the first five kinds start again from the operation's own values.
void clear_values_loaded_on_piece_reset();
// Next operation id of the kind's group (1, 2, ...); both counters restart with the library.
int32_t next_operation_id(OperationKind kind);
void reset_operation_ids();

// The operation's box becomes the piece box.
void set_box_to_piece(MachiningMethod& op);
// What every kind's reset does: links 1, the configured safety distance, no stock, the chordal
// tolerance, boundary mode 1, lead kind 0, the piece box; the kind's advanced values afresh and
// its values-loaded flag cleared.
struct AdvancedValues;
void reset_operation(MachiningMethod& op, AdvancedValues& advanced, OperationKind kind);

// ---- Display and engine units ----
inline constexpr double radians_to_degrees = 57.29577951308231;
// A length (metres) as shown: in the user's unit, rounded to the configured decimals.
double shown_length(double metres);
// A value already in the user's unit, rounded to the configured decimals.
double shown_value(double user_value);

// The box in millimetres, from the engine pool. Null when the pool gives none.
kez_box* engine_box(const MachiningMethod& op);
// The lead of the operation (see lead_conditions.hpp).
kez_lead* engine_lead(const MachiningMethod& op, const ToolShape* shape);

// ---- The advanced dialog shared by the finishing kinds ----
// Kind-wide advanced values, user units; choices are 1-based radio values.
struct AdvancedValues {
  double safety_distance = 0, tolerance = 0, stock_thickness = 0;
  int16_t lead_choice = 1, boundary_choice = 2, transition_choice = 1, limit_stroke = 1;
};
struct AdvancedLayout {
  int title = msg_parallel_planes_advanced;
  int32_t fourth_transition = 4;  // what the fourth transition button means
  bool fourth_enabled = true;
  bool transition_buttons = true;
  bool limit_box = true;
  bool lead_first = false;  // the lead choice above the boundary choice
};
// Choice (1-based) to value and back.
int32_t lead_kind_of_choice(int16_t choice);        // 1, 2, 3 -> 0, 1, 3
int32_t boundary_c_of_choice(int16_t choice);       // 1, 2, 3 -> 0, 1, 2
int32_t transition_of_choice(int16_t choice, int32_t fourth);  // 1, 2, 3, 4 -> 1, 0, 2, fourth
int16_t lead_choice_of(int32_t lead_kind);
int16_t boundary_choice_of(int32_t boundary_c);
int16_t transition_choice_of(int32_t transition);
// The values go into the operation (lengths to metres, choices mapped).
void apply_advanced_values(MachiningMethod& op, const AdvancedValues& values, int32_t fourth_transition,
                           int16_t* limit_stroke);
// Runs the advanced dialog on the kind's values and the operation's clearance height. On OK
// the values are kept and applied (tolerance raised to the piece's chordal tolerance); 1.
int16_t run_advanced_dialog(MachiningMethod& op, AdvancedValues& values, const AdvancedLayout& layout,
                            int16_t* limit_stroke);

// ---- Boundary hooks ----
// The engine's boundary becomes `polyline` (copied; a closed one repeats its first point), or the
// limit rectangle of the operation's box when null. `second_unit` selects the storage of the
// drive-curve, single-surface and remachining kinds.
void install_boundary(const Polyline* polyline, const MachiningMethod& op, bool second_unit = false);
// The engine's boundary becomes the rectangle of the corners' x and y (the first unit's).
void install_limit_rectangle(const K_POINT& min, const K_POINT& max);
// The engine's wire of that boundary (kez_profile_from_points with scale 1); null when the
// engine makes none.
kez_wire* boundary_wire(const Polyline* polyline, const MachiningMethod& op, bool second_unit = false);
// Engine parameters 21 to 23: the start point in millimetres.
void set_start_parameters(const MachiningMethod& op);
// The hooks themselves (index from 0, millimetres).
int16_t boundary_polyline_point_count(int* count);
int16_t boundary_polyline_point(int index, double point[3]);
int16_t limit_rectangle_point_count(int* count);
int16_t limit_rectangle_point(int index, double point[3]);

// ---- Host records ----
// Fills the common part of a host operation of the first group (id, name from the title
// message, the parameter block with the box shrunk by the stock oversize).
void fill_host_operation(K_OPERATION& host_op, const MachiningMethod& op, OperationKind kind, int title);
// Stores the tool, the operation under `path` and its machining; the machining id in `id`.
// Takes ownership of `host_op`. 1 on success.
int16_t store_machining(K_OPERATION* host_op, int title, const ToolShape* shape, const K_TOOLPATH& path,
                        uint32_t& id);
