#pragma once
// The raster pattern: straight strokes at a stroke angle, one step over apart, swept across the XY
// box of a closed boundary and clipped by it. A line that crosses the boundary several times is
// cut in every inside stretch, jumping over the outside stretches at the clearance height. Links
// between strokes follow the boundary (transition mode 1).
//
// Box corners: 1 = (min x, min y), 2 = (max x, min y), 3 = (max x, max y), 4 = (min x, max y),
// all at z 0.
#include <cstdint>

#include "engine/core/coords.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/driver.hpp"

struct Hit;
class arb_stroke;

class parallel_stroke : public driver {
 public:
  kez_unit_vector stroke_direction;
  kez_unit_vector stepping;         // from one stroke to the next, perpendicular in XY
  fm_position origin;               // a point on the current line
  MCX_Lin_List* crossings;          // fm_position records not yet used; the next one is last
  kez_transf transform;             // kept, not read
  double stroke_angle = 0.0;        // degrees, as given
  fm_position link_point;           // the end of the last stroke
  std::int32_t remaining = 0;       // crossings of the current line still to be cut
  Hit* first_hit = nullptr;         // of the current line
  Hit* last_hit = nullptr;
  Hit* stored_hit = nullptr;        // kept from the line before for the boundary link
  std::int32_t limited_link = 0;    // set after the first link request in limited mode
  std::int32_t limited_stroke = 0;
  std::int32_t first_link = 1;
  std::int32_t stroke_index = 0;    // lines that met the boundary
  // Some line met the boundary; the stroke's last point was handed out; the end of an inside
  // stretch was handed out.
  std::int32_t line_hit = 0;
  std::int32_t stroke_end = 0;
  std::int32_t stretch_end = 0;
  std::int32_t start_corner = 1;
  std::int32_t search_limit = 0;    // lines tried without a hit before the pattern gives up
  double sweep_angle = 0.0;         // the stroke angle reduced into [0, 180)

  // The boundary must be closed (the builder checks); a clockwise one is reversed in place. The
  // sweep starts at the box corner nearest to (start_x, start_y).
  parallel_stroke(kez_wire* boundary, const kez_transf& transform_value, double step_over_value,
                  double stroke_angle_value, double tolerance_value,
                  double min_forward_step_value, std::int32_t transition_mode,
                  std::int32_t zig_zag_flag, std::int32_t limit_stroke_flag,
                  std::int32_t boundary_mode_value);
  ~parallel_stroke() override;

  int advance(tool* cutter, toolpath_seg* segment) override;
  void set_stroke_end(double x, double y) override;
  void take_stroke_end(double& x, double& y) override;
  void reverse_start(double& x, double& y) override;
  void set_limit(int flag) override { limited_stroke = flag; }
  int next_stroke() override;
  driver* link_walker() override;
  int limit_stroke() override { return limited_stroke; }
  // The two points of the probe: the point and the point + length along the stepping vector.
  kez_wire* probe_curve(const fm_position& point, double length) override;

  // Frees both hits of the current line.
  void release_hits();

  driver* stroke_copy() const override;
  bool same_stroke(const driver& other) const override;
  void take_driven(const driver& driven) override;

  KEZ_POOLED(parallel_stroke)

 private:
  parallel_stroke(const parallel_stroke&) = default;
  // Casts the current line and keeps its usable crossings; the number of hits on the boundary.
  int cast_line();
  // Takes the first two crossings as the stroke; 0 when fewer than two are left.
  int take_first_stretch();
  void free_crossings();
  void free_line_hits();
  kez_wire* boundary_link(int to_start);
};

// The corner nearest to the point in 3D (corners tried 1 to 4, a later one only when strictly
// nearer); corner 1 when none lies within 99999.0.
void nearest_box_corner(const fm_position& point, const fm_position& c1, const fm_position& c2,
                        const fm_position& c3, const fm_position& c4, fm_position& corner,
                        int& index);

// Clears the pattern's stroke-end and stretch-end flags (the limit probes run with them cleared);
// nothing for another pattern.
void parallel_clear_stroke_flags(driver* pattern);
