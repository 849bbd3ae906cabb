#pragma once
// The wire drive: walks a contour and hands the cutter, at each position, the direction in which
// to push it against the model (right of travel for side 1, left for side 0, or towards the
// centre of the rounded corner on arc nodes). At marked sharp corners the walk stays on the
// corner and turns the push in steps of 8 degrees, so the cutter rolls about the corner instead
// of jumping; after the last segment it rolls towards the first segment's push.
//
// It serves the contour passes of waterline levels and the projection of offset contours. The
// walker never owns the contour; mark_corners writes node kinds into it.
#include <cstdint>

#include "engine/core/coords.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/driver.hpp"

class kez_profile;
struct fm_grid;

inline constexpr double wire_roll_step = 0.1396263401595;  // 8 degrees
inline constexpr double wire_corner_cosine = 0.7071067811865;  // 45 degrees

class w_drive : public driver {
 public:
  kez_unit_vector segment_direction;  // plan direction of the current segment
  xy_point segment_end;
  kez_coords* segment_start_node = nullptr;  // the current segment; null when the walk is over
  kez_coords* segment_end_node = nullptr;
  kez_coords* first_start_node = nullptr;    // the contour's first segment, from start
  kez_coords* first_end_node = nullptr;
  std::int32_t push_side = 1;    // 1 push right of travel, 0 left
  // 0 none, 1 at a sharp corner, 2 at a sharp corner on an arc start, 3 at a gentle bend
  std::int32_t roll_state = 0;
  double rolled_angle = 0.0;     // turned so far in the roll (counted by the cutter)
  double roll_increment = wire_roll_step;  // halved by the cutter on retries during a roll
  double roll_angle = 0.0;       // total angle of the current roll
  double roll_sign = 1.0;        // the way the current roll turns: +1 counter-clockwise
  double last_turn = 0.0;        // the push's turn at the last proposal; 0 when it did not turn
  // Set for passes whose pushes may carry the cutter far from the wire (waterline levels: the
  // wire is the offset of the level's section, the model above the level can stand well off
  // it). Bends are rolled like corners, each step held to the forward step; a location without
  // contact is held to it too; a far push no shorter step brings nearer is bridged by a fan of
  // pushes (see wire_far_fan.hpp).
  bool far_push_guard = false;
  std::int32_t roll_turns = 0;   // turns of the current roll; a roll ends after 4096 whatever
                                 // the cutter counts

  // Base type 5, boundary mode 1 (a closed contour not counter-clockwise about +z is reversed);
  // one stroke; an inner walker. The transform and the double after the step over are not used.
  w_drive(kez_wire* contour, kez_transf unused_transform, double step_over_value,
          double unused_value, double tolerance_value, double min_forward_step_value,
          std::int32_t transition_mode, std::int32_t zig_zag_flag, std::int32_t side_value);
  ~w_drive() override;

  // Moves the walk on, or turns the push during a roll; 0 when the walk and its closing roll are
  // over.
  int advance(tool* cutter, toolpath_seg* segment) override;
  kez_vector& direction(kez_vector& out) override;
  int side() override { return push_side; }
  // A two-node wire square to the contour at the node nearest the point, from point + L n to
  // point - L n; none when the contour gives no direction there.
  kez_wire* probe_curve(const fm_position& point, double half_length) override;

  // The first segment of plan length 1e-6 or more (the first one when it is at least 1e-3 long)
  // and the cutter's first push; 0 when there is none or the stroke is used. The cutter's x and
  // y are not set.
  int start(tool* cutter);
  // Marks the start node of each segment that turns by more than 45 degrees from the one before:
  // kind 5 where it was an arc start (1), else 4. Only on contours of 3 segments or more; the
  // first node is never marked; segments without length are passed over.
  void mark_corners();
  // After each accepted position: during a roll the rolled angle grows by the increment's size,
  // otherwise it becomes 0.
  void count_roll_step();
  // The increment of the current roll: 8 degrees the way it turns (before any roll: +8 for side
  // 1, -8 otherwise).
  double side_increment() const { return roll_sign * wire_roll_step; }
  // The push at (x, y) on segment a-b: towards the centre of the corner arc on arc nodes (kinds 1
  // and 2, and 5 when `arc_corners`), else the plan normal on the side. Falls back to the normal
  // where the arc has no centre (chord longer than its diameter, or the point on the centre).
  kez_vector push_at(const tool& cutter, const kez_coords& a, const kez_coords& b, double x,
                     double y, bool arc_corners) const;
  kez_vector plan_normal(const kez_unit_vector& d) const;

  KEZ_POOLED(w_drive)

 private:
  void turn_push(tool* cutter, double angle);
  // Sets up a roll of the push onto target: state, angle and the way it turns.
  void begin_roll(const tool* cutter, const kez_vector& target, std::int32_t state);
};

// A wire drive around the contour with side := the contour's side flag; corners marked.
w_drive* make_w_drive(kez_profile* contour, double step_over, double min_stepfwd, double ftol,
                      std::int32_t transition, std::int32_t zig_zag);

// The drive loop: the cutter's wire contact at each position of the walk into the segment. 1, or
// 0 with nothing emitted when the forward step is 1e-6 or less.
int drive_wire(tool* cutter, fm_grid* grid, w_drive* wire, int flag, toolpath_seg* segment);
