#include "engine/rough/stock_selection.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/wire_functions.hpp"

namespace {

const kez_vector along_x(1.0, 0.0, 0.0);

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

bool node_inside(const kez_profile& stock, const kez_profile& p) {
  for (const kez_coords* n = p.head; n != nullptr; n = n->next)
    if (point_in_profile(stock, along_x, n->point())) return true;
  return false;
}

bool node_on(const kez_profile& stock, const kez_profile& p) {
  for (const kez_coords* n = p.head; n != nullptr; n = n->next)
    if (point_on_wire(stock, n->point())) return true;
  return false;
}

// A section crossing the stock's outline runs through the stock even when every node of it lies
// outside (a long straight wall across a boundary drawn inside the model).
bool crosses(kez_profile& stock, kez_profile& p) {
  std::vector<fm_position> points;
  int overlap = 0;
  stock.collect_crossings(p, points, &overlap);
  return !points.empty();
}

double distance_to_segment_xy(const fm_position& p, const fm_position& a, const fm_position& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Whether some node of `from` lies within the reach of a segment of `to`, in XY.
bool node_near(const kez_profile& from, const kez_profile& to, double reach) {
  for (const kez_coords* n = from.head; n != nullptr; n = n->next)
    for (const kez_coords* a = to.head; a != nullptr && a->next != nullptr; a = a->next)
      if (distance_to_segment_xy(n->point(), a->point(), a->next->point()) <= reach) return true;
  return false;
}

// Two polylines that do not cross are nearest at a node of one of them.
bool near(const kez_profile& stock, const kez_profile& p, double reach) {
  return reach > 0.0 && (node_near(p, stock, reach) || node_near(stock, p, reach));
}

kez_box grown(kez_box box, double reach) {
  box.min_x -= reach;
  box.min_y -= reach;
  box.max_x += reach;
  box.max_y += reach;
  return box;
}

bool in_stock(kez_profile& stock, kez_profile& p, double reach) {
  if (!grown(stock.box_xy(), reach).overlaps_xy(p.box_xy())) return false;
  return p.same_as(stock) || node_inside(stock, p) || node_on(stock, p) || crosses(stock, p) ||
         near(stock, p, reach);
}

kez_profile* selected_copy(const kez_profile& p) {
  auto* copy = new kez_profile(p);
  copy->side = p.side;
  copy->source = p.source;
  copy->extra = p.extra;
  return copy;
}

}  // namespace

void select_profiles_in_stock(kez_profile& stock, MCX_Lin_List* list, MCX_Lin_List* out, double reach) {
  for (int i = 0; i < list->count; ++i) {
    kez_profile* p = profile_at(list, i);
    if (in_stock(stock, *p, reach)) lin_append(out, selected_copy(*p));
  }
}

int stock_in_material(const kez_profile& stock, MCX_Lin_List* closed) {
  if (stock.head == nullptr) return 0;
  const fm_position first = stock.head->point();
  int around = 0;
  for (int i = 0; i < closed->count; ++i)
    if (point_in_profile(*profile_at(closed, i), along_x, first)) ++around;
  return around % 2;
}
