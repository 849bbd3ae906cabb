// Display lists of the stand-in and their picture as SVG (top view).
#include <algorithm>
#include <cmath>
#include <fstream>

#include "common/units.hpp"
#include "platform/host/event_queue.hpp"
#include "platform/host/frames.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/svg_elements.hpp"

namespace {

// A length of one screen pixel of the stand-in's top view, in metres.
constexpr double pixel = 0.0001;

// Starts a polyline with its colour, style and ids but no points. Without an element both ids are
// 0, so the delete functions reach such a polyline only when they are called with 0.
KLST::Polyline drawn_polyline(const K_ELEMENT* element, const K_ATTRIBUTE* attribute) {
  KLST::Polyline drawn;
  drawn.colour = attribute ? attribute->colour : 7;
  drawn.style = attribute ? attribute->style & 0xFF : 0;  // the low byte: the line style
  drawn.element = element ? element->id : 0;
  drawn.parent = element ? element->parent : 0;
  drawn.kind = element ? element->kind : 20;
  return drawn;
}

// The predicate returns true for items to drop, whatever its type is called. The remaining items
// keep their order, which is also the order in which they are painted.
template <class Item, class Keep>
void erase_from(std::vector<Item>& items, Keep remove) {
  items.erase(std::remove_if(items.begin(), items.end(), remove), items.end());
}

}  // namespace

int16_t cl_draw_polyline(KLST* list, const K_ELEMENT* element, const K_ATTRIBUTE* attribute, const Polyline* polyline) {
  if (!list || !polyline || host::should_fail("cl_draw_polyline")) return 0;
  KLST::Polyline drawn = drawn_polyline(element, attribute);
  for (uint32_t p = 1; p < polyline->points.len; ++p)
    if (const K_POINT* q = polyline->points.get(p)) drawn.points.push_back(*q);
  drawn.closed = polyline->closed;
  list->polylines.push_back(std::move(drawn));
  host::note_drawing();
  return 1;
}

int16_t cl_draw_line(KLST* list, const K_ELEMENT* element, const K_ATTRIBUTE* attribute, const K_POINT* start,
                     const K_POINT* end) {
  if (!list || !start || !end || host::should_fail("cl_draw_line")) return 0;
  KLST::Polyline drawn = drawn_polyline(element, attribute);
  drawn.points = {*start, *end};
  list->polylines.push_back(std::move(drawn));
  host::note_drawing();
  return 1;
}

int16_t cl_draw_circle(KLST* list, const K_CIRCLE* circle, int colour) {
  if (!list || !circle) return 0;
  list->circles.push_back({*circle, colour});
  host::note_drawing();
  return 1;
}

int16_t cl_draw_mark(KLST* list, const K_POINT* at, int size, int colour, uint32_t parent) {
  if (!list || !at) return 0;
  list->marks.push_back({*at, size, colour, parent});
  host::note_drawing();
  return 1;
}

int16_t cl_draw_point(KLST* list, const K_POINT* at, int colour, uint32_t parent, uint32_t id) {
  if (!list || !at) return 0;
  list->points.push_back({*at, colour, parent, id});
  host::note_drawing();
  return 1;
}

int16_t cl_draw_direction(KLST* list, const K_POINT* at, const K_POINT* towards, int size, int colour,
                          uint32_t parent) {
  if (!list || !at || !towards) return 0;
  const double dx = towards->x - at->x, dy = towards->y - at->y, length = std::hypot(dx, dy);
  // Written as a negation so that a length that is not a number is refused as well.
  if (!(length > 0)) return 0;  // straight up or down: no direction in the top view
  // The unit vector scaled to size pixels. Towards (3, 4) from the origin with size 10, the length
  // is 5 and the result is (0.0006, 0.0008) metres.
  const double ux = dx / length * size * pixel, uy = dy / length * size * pixel;
  KLST::Polyline tick;
  tick.colour = colour;
  tick.parent = parent;
  // The middle point lies ahead in the direction, the outer two at right angles on either side:
  // for that example (-0.0008, 0.0006), (0.0006, 0.0008) and (0.0008, -0.0006).
  tick.points = {{at->x - uy, at->y + ux, at->z}, {at->x + ux, at->y + uy, at->z}, {at->x + uy, at->y - ux, at->z}};
  list->polylines.push_back(std::move(tick));
  host::note_drawing();
  return 1;
}

// A parent of 0 removes every mark, not just those without a parent.
void cl_delete_marks(KLST* list, uint32_t parent) {
  if (!list) return;
  erase_from(list->marks, [&](const KLST::Mark& m) { return !parent || m.parent == parent; });
  ++list->removals;
}

void cl_delete_parent_element(KLST* list, uint32_t parent) {
  if (!list) return;
  erase_from(list->polylines, [&](const KLST::Polyline& p) { return p.parent == parent; });
  erase_from(list->marks, [&](const KLST::Mark& m) { return m.parent == parent; });
  erase_from(list->points, [&](const KLST::Point& p) { return p.parent == parent; });
  // The counts describe items at the front of the lists, and a removal may have shifted those. At
  // 0, the next cl_xor_clist erases nothing and starts counting again from what is left.
  list->xor_polylines = list->xor_circles = 0;
  ++list->removals;
}

void cl_delete_clist(KLST* list) {
  if (list) list->clear();
}

void cl_delete_db_element(KLST* list, uint32_t id) {
  if (!list) return;
  erase_from(list->polylines, [&](const KLST::Polyline& p) { return p.element == id; });
  list->xor_polylines = list->xor_circles = 0;
  ++list->removals;
}

// Drops what was already there at the previous call and keeps what has been drawn since. With 2
// polylines the first call erases none and remembers 2; after 3 more are drawn, the second call
// erases the first 2 and remembers 3.
void cl_xor_clist(KLST* list) {
  if (!list) return;
  list->polylines.erase(list->polylines.begin(), list->polylines.begin() + long(list->xor_polylines));
  list->circles.erase(list->circles.begin(), list->circles.begin() + long(list->xor_circles));
  list->xor_polylines = list->polylines.size();
  list->xor_circles = list->circles.size();
}

void cl_redraw_all() { host::log_line("redraw"); }

void cl_rewind_clist(KLST* list) { cl_delete_clist(list); }

void cl_redraw_clist(KLST* list) {
  if (list) host::log_line("redraw " + list->name);
}

// Finds the nearest point in the top view, ignoring height. On a miss it returns 0 and leaves
// found and id as they were; either may be null.
int16_t cl_search(KLST* list, const K_POINT* at, double aperture, K_POINT* found, uint32_t* id) {
  if (!list || !at) return 0;
  const KLST::Point* best = nullptr;
  double best_distance = aperture;
  for (const KLST::Point& p : list->points) {
    const double d = std::hypot(p.at.x - at->x, p.at.y - at->y);
    // The first hit may lie exactly at the aperture, but a later one must be strictly nearer.
    if (d < best_distance || (!best && d <= best_distance)) {  // of points one above the other, the first drawn
      best = &p;
      best_distance = d;
    }
  }
  if (!best) return 0;
  if (found) *found = best->at;
  if (id) *id = best->id;
  return 1;
}

int cl_win_to_viewport(int window) { return window == 0 ? 0 : -1; }

void cl_screen_to_world_point(double x, double y, K_POINT* out) {
  if (out) *out = {convert_to_meter(x), convert_to_meter(y), 0};
}

void cl_get_viewport_direction(K_POINT* direction) {
  // Straight down the z axis, which matches the top view used by the search and the picture.
  if (direction) *direction = {0, 0, -1};
}

// 50 pixels give 0.005 metres.
double cl_pixels_to_world(int, int pixels) { return pixels * pixel; }

namespace host {
namespace {

// The picture is drawn in millimetres; the host keeps metres.
double in_mm(double metres) { return metres * millimetres_per_metre; }

}  // namespace

std::string svg_picture() {
  Session& s = session();
  const KLST* lists[] = {&s.main_list, &s.machining_list, &s.temporary_list};
  // The box starts inside out, so the first point sets all four sides. If nothing is drawn, x0
  // stays above x1, and the test below puts a box of 10 by 10 millimetres in its place.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  auto grow = [&](double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  };
  for (const KLST* list : lists) {
    for (const auto& p : list->polylines)
      for (const auto& q : p.points) grow(in_mm(q.x), in_mm(q.y));
    for (const auto& m : list->marks) grow(in_mm(m.at.x), in_mm(m.at.y));
    for (const auto& p : list->points) grow(in_mm(p.at.x), in_mm(p.at.y));
    for (const auto& c : list->circles) {
      // Two opposite corners of the square around the circle are enough to grow the box.
      grow(in_mm(c.circle.centre.x - c.circle.radius), in_mm(c.circle.centre.y - c.circle.radius));
      grow(in_mm(c.circle.centre.x + c.circle.radius), in_mm(c.circle.centre.y + c.circle.radius));
    }
  }
  // Shapes held by recorded frames count too, because svg_frames draws them into the same view.
  for (const Frame& f : s.frames)
    for (const auto& p : f.drawn)
      for (const auto& q : p.points) grow(in_mm(q.x), in_mm(q.y));
  if (x0 > x1) x0 = y0 = 0, x1 = y1 = 10;
  // A twentieth of the longer side, but at least 1 mm, so a single point still gives a box with a
  // width to divide by. A drawing of 100 by 40 gets a margin of 5 and becomes 110 by 50.
  const double margin = std::max(1.0, 0.05 * std::max(x1 - x0, y1 - y0));
  x0 -= margin, y0 -= margin, x1 += margin, y1 += margin;
  // Line width follows the size of the picture, so lines look equally thick at each scale: 110 mm
  // gives 0.22.
  const double stroke = std::max(x1 - x0, y1 - y0) / 500;
  // Millimetres, y up: the groups flip the y axis.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" +
                    svg_number(x0) + " " + svg_number(-y1) + " " + svg_number(x1 - x0) + " " + svg_number(y1 - y0) +
                    "\" width=\"800\" height=\"" + svg_number(800 * (y1 - y0) / (x1 - x0)) + "\">\n";
  // The background uses the corner and size of the view box. It stands outside the flipped groups,
  // so its top edge is -y1, where the flip puts the highest point.
  out += "<rect x=\"" + svg_number(x0) + "\" y=\"" + svg_number(-y1) + "\" width=\"" + svg_number(x1 - x0) +
         "\" height=\"" + svg_number(y1 - y0) + "\" fill=\"#ffffff\"/>\n";
  // SVG paints in document order, so the machining list covers the main list, the temporary list
  // covers both, and the frames come on top.
  for (const KLST* list : lists) {
    out += "<g id=\"" + list->name + "\" transform=\"scale(1,-1)\" fill=\"none\" stroke-width=\"" +
           svg_number(stroke) + "\">\n";
    for (const auto& p : list->polylines) out += svg_polyline(p);
    for (const auto& c : list->circles) out += svg_circle(c);
    for (const auto& m : list->marks) out += svg_mark(m, stroke);
    for (const auto& p : list->points) out += svg_point(p, stroke);
    out += "</g>\n";
  }
  out += svg_frames(stroke);
  out += "</svg>\n";
  return out;
}

bool write_svg(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << svg_picture();
  return out.good();
}

}  // namespace host
