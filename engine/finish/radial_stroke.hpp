#pragma once
// The radial patterns: straight strokes along rays from a centre, one ray per step angle from
// the start angle towards the end angle. radial_stroke cuts from the centre to the farthest
// crossing of the ray with one closed boundary; radial_stroke2 from the farthest crossing with an
// inner boundary to the farthest crossing with an outer one, leaving the inside of the inner
// boundary alone. In zig-zag mode the links follow the boundary through the inner walker.
//
// A ray that meets a boundary nowhere, or whose stroke has no length, is passed over (it still
// counts as one of the strokes). A step angle below 1e-6 in size gives no stroke.
#include <cstdint>

#include "engine/core/coords.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/driver.hpp"

class kez_wire;
struct Hit;

// What both radial patterns share: the rays, the current two-node stroke and its walk.
class radial_pattern : public driver {
 public:
  kez_unit_vector segment_direction;  // of the stroke, in the plane
  kez_unit_vector ray_direction;
  fm_position centre;                 // z 0
  kez_transf step_rotation;           // about +z by the step angle
  xy_point segment_end;
  double start_angle = 0.0, end_angle = 0.0;  // degrees
  kez_coords* segment_start_node = nullptr;
  kez_coords* segment_end_node = nullptr;
  kez_coords* first_start_node = nullptr;
  kez_coords* first_end_node = nullptr;
  kez_wire* boundary = nullptr;        // the outer boundary; the caller's
  kez_wire* stroke_polyline = nullptr; // the current stroke; owned
  fm_position previous_end;            // where the next boundary link starts
  fm_position stroke_start, stroke_end;  // of the current stroke
  Hit* start_hit = nullptr;            // the current stroke's crossings; owned until handed on
  Hit* end_hit = nullptr;
  Hit* previous_hit = nullptr;         // the crossing at previous_end; owned
  std::int32_t outward = 1;            // one-way strokes: 1 outward, 0 inward

  ~radial_pattern() override;

  // Along the stroke; its end node is proposed last, with the advance length then 0.
  int advance(tool* cutter, toolpath_seg* segment) override;
  // x, y := the stroke end; the stroke restarts where the last probe stopped.
  void take_stroke_end(double& x, double& y) override;
  // Casts rays until one gives a stroke; 0 when the stroke count is used up.
  int next_stroke() override;

  // Frees the current stroke's crossings.
  virtual void release_hits();

  bool same_stroke(const driver& other) const override;
  void take_driven(const driver& driven) override;

 protected:
  // The base with no profile; each boundary turned counter-clockwise about +z in place.
  radial_pattern(kez_wire* outer, kez_wire* inner, double step_angle, double tolerance_value,
                 double min_forward_step_value, const fm_position& centre_point,
                 double start_angle_value, double end_angle_value,
                 std::int32_t boundary_mode_value, std::int32_t zig_zag_flag,
                 std::int32_t transition_mode, std::int32_t outward_flag,
                 std::int32_t pattern_type);
  // The crossings of the ray from the centre along ray_direction for this pattern, in stroke
  // order; 0 (nothing held) when the ray gives no stroke.
  virtual int cast_ray(fm_position& from, fm_position& to) = 0;
  // Hands the walker the link polyline (none below two nodes, which is then deleted).
  driver* walk_link(kez_wire* link);
  radial_pattern(const radial_pattern&) = default;
  // A stroke copy's own: the stroke polyline copied, no walker, no crossings.
  void own_stroke_copy(const radial_pattern& source);

 private:
  int take_stroke(const fm_position& from, const fm_position& to);
};

// From the centre to the farthest crossing with the boundary.
class radial_stroke : public radial_pattern {
 public:
  radial_stroke(kez_wire* boundary_value, double step_angle, double tolerance_value,
                double min_forward_step_value, const fm_position* centre_point,
                double start_angle_value, double end_angle_value,
                std::int32_t boundary_mode_value, std::int32_t zig_zag_flag,
                std::int32_t transition_mode, std::int32_t outward_flag);
  // Zig-zag: every second request walks the boundary from the far end of the stroke before to
  // the far end of this one; the others answer none.
  driver* link_walker() override;
  void release_hits() override;
  driver* stroke_copy() const override;
  KEZ_POOLED(radial_stroke)

 protected:
  radial_stroke(const radial_stroke&) = default;
  int cast_ray(fm_position& from, fm_position& to) override;
};

// From the farthest crossing with the inner boundary to the farthest with the outer one.
class radial_stroke2 : public radial_pattern {
 public:
  kez_wire* inner_boundary = nullptr;  // the caller's
  std::int32_t first_link = 1;

  radial_stroke2(kez_wire* outer, kez_wire* inner, double step_angle, double tolerance_value,
                 double min_forward_step_value, const fm_position* centre_point,
                 double start_angle_value, double end_angle_value,
                 std::int32_t boundary_mode_value, std::int32_t zig_zag_flag,
                 std::int32_t transition_mode, std::int32_t outward_flag);
  // Zig-zag: the links alternate between the outer boundary (outer ends) and the inner one.
  driver* link_walker() override;
  driver* stroke_copy() const override;
  KEZ_POOLED(radial_stroke2)

 protected:
  radial_stroke2(const radial_stroke2&) = default;
  int cast_ray(fm_position& from, fm_position& to) override;
};

// The number of strokes from start angle e to end angle f by step a (degrees), and the signed
// step and direction flag that go with it.
struct radial_sweep {
  std::int32_t count = 0;
  double step = 0.0;
  std::int16_t direction_flag = 1;
};
radial_sweep radial_stroke_count(double e, double f, double a);
