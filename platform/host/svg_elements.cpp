/*
 * Turns the polylines, circles, marks and points of a display list into SVG elements, each a
 * string ended by a line feed. Coordinates and circle radii pass from metres through in_mm and
 * then svg_number, while the `stroke` of marks and points is already in the picture's millimetres
 * and skips in_mm. Colour numbers go through svg_colour. Nothing is kept between calls, so the
 * elements can be built in any order.
 */
#include "platform/host/svg_elements.hpp"

#include <charconv>

#include "common/units.hpp"

namespace host {
namespace {

// The picture is drawn in millimetres; the host keeps metres.
double in_mm(double metres) { return metres * millimetres_per_metre; }

}  // namespace

std::string svg_number(double v) {
  // The largest double has 309 digits before the point, so with sign, point and three decimals 314
  // characters are enough and to_chars cannot run out of room.
  char buffer[400];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
  return std::string(buffer, r.ptr);
}

std::string svg_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

const char* svg_colour(int colour) {
  static const char* names[] = {"#000000", "#c00000", "#0000c0", "#00a000", "#00a0a0", "#a000a0", "#a0a000",
                                "#404040", "#808080", "#ff6060", "#6060ff", "#60ff60", "#60ffff", "#ff60ff",
                                "#e0a000", "#202020"};
  // Adding 16 makes negative numbers wrap too, since % keeps their sign: -1 becomes 15 and 17
  // becomes 1.
  return names[(colour % 16 + 16) % 16];
}

std::string svg_polyline(const KLST::Polyline& p) {
  std::string out = std::string(p.closed ? "<polygon" : "<polyline") + " stroke=\"" + svg_colour(p.colour) + "\"";
  if (p.style == 3) out += " stroke-dasharray=\"2,1\"";
  out += " points=\"";
  for (const auto& q : p.points) out += svg_number(in_mm(q.x)) + "," + svg_number(in_mm(q.y)) + " ";
  return out + "\"/>\n";
}

std::string svg_circle(const KLST::Circle& c) {
  return "<circle stroke=\"" + std::string(svg_colour(c.colour)) + "\" cx=\"" + svg_number(in_mm(c.circle.centre.x)) +
         "\" cy=\"" + svg_number(in_mm(c.circle.centre.y)) + "\" r=\"" + svg_number(in_mm(c.circle.radius)) + "\"/>\n";
}

std::string svg_mark(const KLST::Mark& m, double stroke) {
  return "<circle class=\"mark\" fill=\"" + std::string(svg_colour(m.colour)) + "\" cx=\"" + svg_number(in_mm(m.at.x)) +
         "\" cy=\"" + svg_number(in_mm(m.at.y)) + "\" r=\"" + svg_number(stroke * 2) + "\"/>\n";
}

std::string svg_point(const KLST::Point& p, double stroke) {
  return "<circle class=\"point\" data-id=\"" + std::to_string(p.id) + "\" fill=\"" + svg_colour(p.colour) +
         "\" cx=\"" + svg_number(in_mm(p.at.x)) + "\" cy=\"" + svg_number(in_mm(p.at.y)) + "\" r=\"" +
         svg_number(stroke) + "\"/>\n";
}

}  // namespace host
