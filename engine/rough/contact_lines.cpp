#include "engine/rough/contact_lines.hpp"

#include <cmath>
#include <vector>

#include "engine/core/coords.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/rest_geometry.hpp"
#include "engine/rough/sharp_change.hpp"

namespace {

// The probe across the corner runs this many probing radii (times the miter factor).
constexpr double probe_reach = 1.05;
constexpr int max_halvings = 20;
// Contacts move towards the rest cutter's axis by these shares of the scaled distance. On the
// neighbouring face's side exactly to where the rest ball touches at the previous ball's contact,
// and by a hair more (engine units), so that the ball does not come to rest on the edge of a wall
// it touches at its equator: 5 % more left a fin of material 0.05 rest radii wide, as tall as the
// previous ball's fillet, at the foot of every wall. On the probed face's side a little less.
constexpr double neighbour_side_share = 1.0;
constexpr double neighbour_side_clearance = 0.001;
constexpr double face_side_share = 0.95;
// The change point returned lies the same hair beyond the change, on the face; 0.025 rest radii
// kept a pencil pass 0.05 mm (for a 4 mm ball) off every wall it runs along.
// Valid contacts lie within 1.1 previous radii of the point and of each other, and at least
// about a third of that apart (squared distances, with this slack).
constexpr double reach_squared = 1.21;
constexpr double least_share = 0.1;
constexpr double fit_slack = 1e-6;
constexpr double width_slack = 1e-6;

fm_position offset(const fm_position& p, const kez_vector& d, double length) {
  return fm_position(p.x + length * d.x, p.y + length * d.y, p.z + length * d.z);
}

fm_position middle(const fm_position& a, const fm_position& b) {
  return fm_position((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// c moved towards the axis point q, in plan, by share x (r / R) of their distance and `more`.
fm_position towards_axis(const fm_position& c, const fm_position& q, double share, double more, double r, double R) {
  const kez_unit_vector u(q.x - c.x, q.y - c.y, 0.0);
  const double length = share * (r / R) * distance_xy(q, c) + more;
  return fm_position(c.x + length * u.x, c.y + length * u.y, c.z);
}

bool on_face(const tool& cutter, int face) {
  return cutter.contact_facet != nullptr && cutter.contact_facet->face == face;
}

struct contact_pair {
  fm_position c1, c2;
  bool fits = false;
};

// Valid contacts lie within 1.1 previous radii of the point and of each other, and not too close
// together.
bool contacts_fit(const fm_position& p, const contact_pair& c, double R) {
  const double A = reach_squared * R * R, B = least_share * A;
  const double across = distance_xy_squared(c.c1, c.c2);
  return distance_xy_squared(p, c.c1) <= A + fit_slack && distance_xy_squared(p, c.c2) <= A + fit_slack &&
         across <= A + fit_slack && across >= B + fit_slack;
}

fm_position& point_of(MCX_Lin_List* line, int i) { return *static_cast<fm_position*>(lin_item_at(line, i)); }

}  // namespace

int drop_tool_at(fm_position& p, fm_position& contact, tool* cutter, fm_grid* grid) {
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
  cutter->x = p.x;
  cutter->y = p.y;
  cutter->contact_facet = nullptr;
  cutter->reset_contact();
  cutter->cell_range();
  const int found = cutter->drop_on_cells(grid) != 0 ? 1 : 0;
  if (found != 0) {
    p.z = cutter->contact_height - cutter->tip_offset();
    contact = cutter->contact_point;
  }
  cutter->clear_candidates();
  return found;
}

fm_position sharp_change_element::find_tool_contacts(int i, tool* probing, tool* rest, fm_position& c1,
                                                     fm_position& c2, fm_grid* grid, face_change* change) const {
  const double R = probing->diameter / 2;
  const double r = rest != nullptr ? rest->diameter / 2 : R;
  double f = 1.0;
  const kez_vector d = direction_at(i, f);
  fm_position q1 = position(i);
  drop_tool_at(q1, c1, probing, grid);
  fm_position q2 = offset(q1, d, probe_reach * R * f);
  fm_position dropped = q2;
  drop_tool_at(dropped, c2, probing, grid);
  face_change search;
  do {
    fm_position m = middle(q1, q2);
    fm_position contact = c1;
    const bool found = drop_tool_at(m, contact, probing, grid) != 0;
    if (found && on_face(*probing, face)) {
      q2 = m;
      c2 = contact;
      search.reached_face = true;
    } else {
      q1 = m;
      c1 = contact;
    }
    ++search.halvings;
  } while (search.halvings < max_halvings && same_point(q1, q2) == 0);
  if (change != nullptr) *change = search;
  c1 = towards_axis(c1, q1, neighbour_side_share, neighbour_side_clearance, r, R);
  c2 = towards_axis(c2, q2, face_side_share, 0.0, r, R);
  return offset(q2, d, neighbour_side_clearance);
}

double sharp_change_element::contact_lines(MCX_Lin_List* line1, MCX_Lin_List* line2, tool* previous, tool* rest,
                                           fm_grid* grid) {
  if (point_count() == 0) return -1.0;
  const double R = previous->diameter / 2, r = rest->diameter / 2;
  densify(R, r);
  // On a curved corner the lines' chords keep to the corner as the pencil line does.
  follow_pencil_line(rest, grid);
  std::vector<contact_pair> pairs;
  for (int i = 0; i < point_count(); ++i) {
    contact_pair c;
    find_tool_contacts(i, previous, rest, c.c1, c.c2, grid);
    c.fits = contacts_fit(position(i), c, R);
    pairs.push_back(c);
  }
  // Contacts that do not fit take the widths carried from the point before. Those before the
  // first point that fits take that point's widths; only without one the stored widths, which
  // come from a single probe and on a wall put line 1 where the rest ball rests on the wall's
  // edge.
  double w1 = other_width, w2 = face_width, best = -1.0;
  for (int i = 0; i < point_count(); ++i) {
    if (!pairs[i].fits) continue;
    w1 = -signed_width(i, pairs[i].c1);
    w2 = signed_width(i, pairs[i].c2);
    break;
  }
  for (int i = 0; i < point_count(); ++i) {
    const fm_position p = position(i);
    double f = 1.0;
    const kez_vector d = direction_at(i, f);
    contact_pair& c = pairs[i];
    if (!c.fits) {
      c.c1 = offset(p, d, -f * w1);
      c.c2 = offset(p, d, f * w2);
    }
    lin_append(line1, new fm_position(c.c1));
    lin_append(line2, new fm_position(c.c2));
    w1 = -signed_width(i, c.c1);
    w2 = signed_width(i, c.c2);
    if (distance_xy(c.c1, c.c2) - best > width_slack) best = distance_xy(c.c1, c.c2);
  }
  return best;
}

double sharp_change_element::signed_width(int i, const fm_position& c) const {
  double f = 1.0;
  const kez_vector d = direction_at(i, f);
  const fm_position p = position(i);
  const double w = distance_xy(p, c);
  return (c.x - p.x) * d.x + (c.y - p.y) * d.y < 0.0 ? -w : w;
}

void clean_contact_line(MCX_Lin_List* line) {
  const int n = line->count;
  int g = 1;
  for (int i = 1; i + 1 < n; ++i) {
    if (keeps_direction(point_of(line, i - 1), point_of(line, i), point_of(line, i + 1)) == 0) continue;
    if (i - g >= 3) {
      const fm_position f1 = project_on_segment(point_of(line, g), point_of(line, g + 1), point_of(line, i - 1));
      const fm_position f2 = project_on_segment(point_of(line, i - 1), point_of(line, i), point_of(line, g + 1));
      point_of(line, g + 1) = f1;
      point_of(line, i - 1) = f2;
      for (int k = g + 2; k <= i - 2; ++k) point_of(line, k) = f1;
    } else if (i - g == 2) {
      point_of(line, g + 1) = point_of(line, g + 2);
    }
    g = i;
  }
}

void free_contact_line(MCX_Lin_List* line) {
  while (line->count > 0) delete static_cast<fm_position*>(lin_pop(line));
}
