#pragma once
// Walking a pattern's strokes in tests as a cutter that accepts every position would: the
// cutter's x and y after each advance, the advance length restored to the step each time.
#include <cmath>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/position.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"

struct walked_point {
  double x, y;
};

// The positions of the current stroke, its start first. At most `most` positions.
inline std::vector<walked_point> walk_stroke(driver& pattern, tool& cutter, double step,
                                             int most = 100000) {
  std::vector<walked_point> out;
  cutter.x = pattern.current.x;
  cutter.y = pattern.current.y;
  out.push_back({cutter.x, cutter.y});
  for (int i = 0; i < most; ++i) {
    pattern.commit();
    pattern.advance_length = step;
    if (pattern.advance(&cutter, nullptr) == 0) break;
    out.push_back({cutter.x, cutter.y});
  }
  return out;
}

// Sets the start point parameters for a test; its guard puts them back.
class scoped_start_point {
 public:
  scoped_start_point(double x, double y) {
    kez_param_set_double(&kez_params().start_x, x);
    kez_param_set_double(&kez_params().start_y, y);
  }

 private:
  engine_parameters_guard parameters_;
};

inline double signed_area_xy(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n != nullptr && n->next != nullptr; n = n->next)
    a += n->x * n->next->y - n->next->x * n->y;
  return a / 2.0;
}
