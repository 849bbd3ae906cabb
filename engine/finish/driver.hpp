#pragma once
// The pattern generator base. A pattern proposes the XY positions of a finishing pattern stroke
// by stroke; the cutter drops at each proposal and reports back through the driver's points and
// advance length. Between strokes a pattern gives the polyline the cutter follows to the next one.
//
// Lengths are engine millimetres times the method record's scale. The base answers every
// operation with the neutral result listed at it; the patterns replace what they need.
#include <cstdint>

#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

class kez_wire;
class tool;
struct toolpath_seg;

enum driver_type : std::int32_t {
  driver_parallel = 0,
  driver_spiral = 1,
  driver_radial = 2,
  driver_radial2 = 3,
  driver_arb = 4,
  driver_wire_drive = 5,
};

// Link styles between strokes: 1 along the walker, 2 direct, 3 lift, anything else at the
// clearance height.
enum driver_transition : std::int32_t {
  transition_clearance = 0,
  transition_walker = 1,
  transition_direct = 2,
  transition_lift = 3,
};

struct xy_point {
  double x = 0.0, y = 0.0;
};

// Whether the drive-path loop cuts the current stroke: every pattern but the parallel one sets it
// to 1 when made; the parallel pattern sets it per stroke. Per thread.
inline thread_local int stroke_valid = 1;

class driver {
 public:
  kez_wire* profile = nullptr;  // boundary or curve; the caller's unless a pattern says otherwise
  driver* walker = nullptr;     // inner walker for links (an arb_stroke); the pattern's
  double forward_step = 0.0;
  double tolerance = 0.0;       // the height the forward step is derived from
  double squared_step = 0.0;
  double squared_advance = 0.0;  // scratch of advance
  double squared_segment = 0.0;  // scratch of advance
  double advance_length = 0.0;   // distance of the next proposal from the last accepted one
  double min_forward_step = 0.0; // below this the cutter accepts every position
  xy_point current;  // the last proposal
  xy_point next;     // where the next proposal starts
  xy_point saved;    // the stroke start
  xy_point pending;  // the stroke end
  double step_over = 0.0;
  double default_step_over = 0.0;
  std::int32_t transition = 0;
  std::int32_t boundary_mode = 0;  // stored, read by no pattern
  std::int32_t zig_zag = 0;
  std::int32_t alternation = 0;    // toggled by the straight link
  std::int32_t stroke_count = 0;   // strokes in all, or left
  std::int16_t direction_flag = 0; // zero or non-zero; complemented by toggle_direction
  std::int32_t type = driver_parallel;
  // A stroke copy's own copy of the polyline it walks (owned; see stroke_copy), else null.
  kez_wire* profile_copy = nullptr;

  // A closed profile that does not run counter-clockwise about +z is reversed in place. The
  // forward step and tolerance are the tolerance argument (advance 0.75 of it). Parallel and
  // radial patterns without zig-zag always link at the clearance height.
  driver(kez_wire* boundary, double tolerance_value, double step_over_value,
         double min_forward_step_value, std::int32_t transition_mode, std::int32_t zig_zag_flag,
         std::int32_t pattern_type, std::int32_t boundary_mode_value);
  virtual ~driver();
  driver& operator=(const driver&) = delete;

  // A copy that plans strokes ahead or cuts the current stroke on another thread: it proposes
  // what this pattern would from here on. It shares the profile and whatever else stays fixed
  // for the run, owns no walker and holds no crossings kept for links. Null for a pattern that
  // cannot be copied (its strokes are then all cut on the calling thread).
  virtual driver* stroke_copy() const;
  // Whether cutting the current stroke from this pattern reads just what it reads from `other`
  // (a pattern of the same class): the same proposals, steps and flags.
  virtual bool same_stroke(const driver& other) const;
  // Takes over what cutting the current stroke moved on in `driven`, a stroke copy of this
  // pattern that cut it, so that this pattern stands where it would after cutting the stroke.
  virtual void take_driven(const driver& driven);

  // Moves the proposal along the stroke into the cutter's x and y; 0 when the stroke is done.
  virtual int advance(tool* cutter, toolpath_seg* segment);
  virtual void set_direction(std::int16_t value) { direction_flag = value; }
  // The new stroke runs from the pending point to (x, y).
  virtual void set_stroke_end(double x, double y);
  // Gives the stroke end; the stroke restarts where the last probe stopped.
  virtual void take_stroke_end(double& x, double& y);
  // Gives the stroke start and exchanges start and end.
  virtual void reverse_start(double& x, double& y);
  virtual void commit() { current = next; }
  virtual void set_limit(int flag);
  // Prepares the next stroke; 0 when there is none.
  virtual int next_stroke();
  // Points the inner walker at the link towards the next stroke; none when no link can be made.
  virtual driver* link_walker();
  // Whether the drive-path loop must run limited strokes.
  virtual int limit_stroke();
  // The current stroke or segment direction into out; returns out.
  virtual kez_vector& direction(kez_vector& out);
  virtual int side();
  // A two-point probe polyline from the point over the length (cusp control); none here.
  virtual kez_wire* probe_curve(const fm_position& point, double length);
  virtual std::int16_t toggle_direction();

  // Forward step = step, squared step = step squared.
  void set_step(double step);
  // Scales the stroke count to the new step over (fraction dropped) and stores it. A count that
  // was positive stays at least 1, so a pattern never loses its remaining strokes to the rounding.
  // A step over that is not positive changes nothing.
  void set_step_over(double new_step_over);
  // Deletes the profile (through its own destructor) and forgets it.
  void release_profile();
  // What the walking patterns do for set_stroke_end: the new stroke starts, with the current and
  // next points, at the pending point and runs to (x, y).
  void restart_from_pending(double x, double y);
  // What the walking patterns do for reverse_start: gives the stroke start; the stroke then runs
  // from its end (current and next points there) back to that start.
  void exchange_stroke_ends(double& x, double& y);

  KEZ_POOLED(driver)

 protected:
  // Every field as it stands (the walker too: a stroke copy forgets it).
  driver(const driver&) = default;
};
