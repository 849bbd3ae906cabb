// The pencil line of a corner: where the rest cutter, probing alone across the element, comes
// down onto the face, refined until the cutter driven along its chords keeps to it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/contact_lines.hpp"
#include "engine/rough/rest_geometry.hpp"
#include "engine/rough/sharp_change.hpp"

namespace {

// The pencil line keeps within this share of the tolerance, halving a segment at most this often.
constexpr double pencil_share_of_tolerance = 0.5;
constexpr int max_pencil_halvings = 10;
// Between two ends without a pencil point the middle is looked at to this depth.
constexpr int pencil_search_depth = 3;

// The pencil at share t of the element's segment from point j (at point j itself for t = 0).
pencil_point pencil_at(sharp_change_element& e, int j, double t, tool* rest, fm_grid* grid) {
  const int at = t > 0.0 ? e.insert_between(j, t) : j;
  fm_position c1, c2;
  face_change change;
  pencil_point p;
  p.p = e.find_tool_contacts(at, rest, nullptr, c1, c2, grid, &change);
  p.valid = change.reached_face;
  if (at != j) e.remove_inserted(at);
  return p;
}

struct pencil_sample {
  double t;
  pencil_point pencil;
};

// How far the cutter driven along the chord from a to b strays from the pencil point p between
// them: in plan, and by how much higher it rests at the chord's middle (beside a steep face a
// small step towards it lifts the cutter much more).
double off_chord(const fm_position& a, const fm_position& b, const fm_position& p, tool* rest, fm_grid* grid) {
  const fm_position foot = project_on_segment(fm_position(a.x, a.y, 0), fm_position(b.x, b.y, 0), fm_position(p.x, p.y, 0));
  fm_position middle((a.x + b.x) / 2, (a.y + b.y) / 2, p.z), contact;
  const double lift = drop_tool_at(middle, contact, rest, grid) != 0 ? middle.z - p.z : 0.0;
  return std::max(std::hypot(p.x - foot.x, p.y - foot.y), lift);
}

// The samples strictly between a and b of segment j, in order: a segment is halved where the
// pencil line strays from its chord by more than the tolerance (a curved corner), where one end
// has a pencil point and the other not (to find where the corner ends), and a few times where
// neither has (a corner between two third faces).
void refine(sharp_change_element& e, int j, const pencil_sample& a, const pencil_sample& b, int depth, tool* rest,
            fm_grid* grid, double tolerance, std::vector<pencil_sample>& out) {
  if (depth >= max_pencil_halvings) return;
  const pencil_sample m{(a.t + b.t) / 2, pencil_at(e, j, (a.t + b.t) / 2, rest, grid)};
  const bool both = a.pencil.valid && b.pencil.valid;
  const bool strays = both && (!m.pencil.valid || off_chord(a.pencil.p, b.pencil.p, m.pencil.p, rest, grid) > tolerance);
  const bool neither = !a.pencil.valid && !b.pencil.valid && depth < pencil_search_depth;
  if (!strays && !neither && a.pencil.valid == b.pencil.valid) return;
  refine(e, j, a, m, depth + 1, rest, grid, tolerance, out);
  out.push_back(m);
  refine(e, j, m, b, depth + 1, rest, grid, tolerance, out);
}

}  // namespace

std::vector<pencil_point> sharp_change_element::follow_pencil_line(tool* rest, fm_grid* grid) {
  const double tolerance = pencil_share_of_tolerance * kez_param_get_double(kez_params().ftol);
  std::vector<pencil_point> line;
  if (point_count() == 0) return line;
  pencil_sample before{0.0, pencil_at(*this, 0, 0.0, rest, grid)};
  line.push_back(before.pencil);
  for (int j = 0; j + 1 < point_count(); ++j) {
    const pencil_sample after{1.0, pencil_at(*this, j + 1, 0.0, rest, grid)};
    std::vector<pencil_sample> inner;
    refine(*this, j, before, after, 0, rest, grid, tolerance, inner);
    // The samples become points of the element.
    const fm_position a = position(j), b = position(j + 1);
    for (std::size_t k = 0; k < inner.size(); ++k) {
      const double t = inner[k].t;
      insert_point(j + 1 + static_cast<int>(k), fm_position(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)));
      line.push_back(inner[k].pencil);
    }
    j += static_cast<int>(inner.size());
    line.push_back(after.pencil);
    before = {0.0, after.pencil};
  }
  return line;
}
