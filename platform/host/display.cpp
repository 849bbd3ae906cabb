// Display lists of the stand-in and their picture as SVG (top view).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "common/units.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

int16_t cl_draw_polyline(KLST* list, const K_ELEMENT* element, const K_ATTRIBUTE* attribute, const Polyline* polyline) {
  if (!list || !polyline || host::should_fail("cl_draw_polyline")) return 0;
  KLST::Polyline drawn;
  for (uint32_t p = 1; p < polyline->points.len; ++p)
    if (const K_POINT* q = polyline->points.get(p)) drawn.points.push_back(*q);
  drawn.closed = polyline->closed;
  drawn.colour = attribute ? attribute->colour : 7;
  drawn.element = element ? element->id : 0;
  list->polylines.push_back(std::move(drawn));
  return 1;
}

int16_t cl_draw_circle(KLST* list, const K_CIRCLE* circle, int colour) {
  if (!list || !circle) return 0;
  list->circles.push_back({*circle, colour});
  return 1;
}

int16_t cl_draw_mark(KLST* list, const K_POINT* at, int size, int colour, uint32_t parent) {
  if (!list || !at) return 0;
  list->marks.push_back({*at, size, colour, parent});
  return 1;
}

void cl_delete_marks(KLST* list, uint32_t parent) {
  if (!list) return;
  auto& marks = list->marks;
  marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const KLST::Mark& m) { return !parent || m.parent == parent; }),
              marks.end());
}

void cl_delete_clist(KLST* list) {
  if (list) list->clear();
}

void cl_delete_db_element(KLST* list, uint32_t id) {
  if (!list) return;
  auto& lines = list->polylines;
  lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const KLST::Polyline& p) { return p.element == id; }),
              lines.end());
}

void cl_redraw_all() { host::log_line("redraw"); }

void cl_rewind_clist(KLST* list) { cl_delete_clist(list); }

void cl_redraw_clist(KLST* list) {
  if (list) host::log_line("redraw " + list->name);
}

int16_t cl_search(KLST* list, const K_POINT* at, double aperture, K_POINT* found) {
  if (!list || !at) return 0;
  const KLST::Mark* best = nullptr;
  double best_distance = aperture;
  for (const KLST::Mark& m : list->marks) {
    const double d = std::hypot(m.at.x - at->x, m.at.y - at->y);
    if (d <= best_distance) {
      best = &m;
      best_distance = d;
    }
  }
  if (!best) return 0;
  if (found) *found = best->at;
  return 1;
}

void cl_screen_to_world_point(double x, double y, K_POINT* out) {
  if (out) *out = {convert_to_meter(x), convert_to_meter(y), 0};
}

void cl_get_viewport_direction(K_POINT* direction) {
  if (direction) *direction = {0, 0, -1};
}

namespace host {

namespace {

const char* colour_name(int colour) {
  static const char* names[] = {"#000000", "#c00000", "#0000c0", "#00a000", "#00a0a0", "#a000a0", "#a0a000",
                                "#404040", "#808080", "#ff6060", "#6060ff", "#60ff60", "#60ffff", "#ff60ff",
                                "#e0a000", "#202020"};
  return names[(colour % 16 + 16) % 16];
}

std::string number(double v) {
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
  return std::string(buffer, r.ptr);
}

// The picture is drawn in millimetres; the host keeps metres.
double in_mm(double metres) { return metres * millimetres_per_metre; }

}  // namespace

std::string svg_picture() {
  Session& s = session();
  const KLST* lists[] = {&s.machining_list, &s.temporary_list};
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  auto grow = [&](double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  };
  for (const KLST* list : lists) {
    for (const auto& p : list->polylines)
      for (const auto& q : p.points) grow(in_mm(q.x), in_mm(q.y));
    for (const auto& m : list->marks) grow(in_mm(m.at.x), in_mm(m.at.y));
    for (const auto& c : list->circles) {
      grow(in_mm(c.circle.centre.x - c.circle.radius), in_mm(c.circle.centre.y - c.circle.radius));
      grow(in_mm(c.circle.centre.x + c.circle.radius), in_mm(c.circle.centre.y + c.circle.radius));
    }
  }
  if (x0 > x1) x0 = y0 = 0, x1 = y1 = 10;
  const double margin = std::max(1.0, 0.05 * std::max(x1 - x0, y1 - y0));
  x0 -= margin, y0 -= margin, x1 += margin, y1 += margin;
  const double stroke = std::max(x1 - x0, y1 - y0) / 500;
  // Millimetres, y up: the group flips the y axis.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" +
                    number(x0) + " " + number(-y1) + " " + number(x1 - x0) + " " + number(y1 - y0) +
                    "\" width=\"800\" height=\"" + number(800 * (y1 - y0) / (x1 - x0)) + "\">\n";
  out += "<rect x=\"" + number(x0) + "\" y=\"" + number(-y1) + "\" width=\"" + number(x1 - x0) + "\" height=\"" +
         number(y1 - y0) + "\" fill=\"#ffffff\"/>\n";
  for (const KLST* list : lists) {
    out += "<g id=\"" + list->name + "\" transform=\"scale(1,-1)\" fill=\"none\" stroke-width=\"" + number(stroke) + "\">\n";
    for (const auto& p : list->polylines) {
      out += std::string(p.closed ? "<polygon" : "<polyline") + " stroke=\"" + colour_name(p.colour) + "\" points=\"";
      for (const auto& q : p.points) out += number(in_mm(q.x)) + "," + number(in_mm(q.y)) + " ";
      out += "\"/>\n";
    }
    for (const auto& c : list->circles)
      out += "<circle stroke=\"" + std::string(colour_name(c.colour)) + "\" cx=\"" + number(in_mm(c.circle.centre.x)) +
             "\" cy=\"" + number(in_mm(c.circle.centre.y)) + "\" r=\"" + number(in_mm(c.circle.radius)) + "\"/>\n";
    for (const auto& m : list->marks)
      out += "<circle fill=\"" + std::string(colour_name(m.colour)) + "\" cx=\"" + number(in_mm(m.at.x)) + "\" cy=\"" +
             number(in_mm(m.at.y)) + "\" r=\"" + number(stroke * 2) + "\"/>\n";
    out += "</g>\n";
  }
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
