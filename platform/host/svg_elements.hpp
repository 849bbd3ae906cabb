#pragma once
// Elements of the stand-in's SVG pictures: millimetres of the top view, three decimals.
#include <string>

#include "platform/host/display_list.hpp"

namespace host {

std::string svg_number(double v);
// Text for an attribute value: &, <, > and " escaped.
std::string svg_text(const std::string& text);
const char* svg_colour(int colour);
// A polyline; dashed for line style 3.
std::string svg_polyline(const KLST::Polyline& p);
std::string svg_circle(const KLST::Circle& c);
// A mark and a point element as dots of a size fitting the line width `stroke`.
std::string svg_mark(const KLST::Mark& m, double stroke);
std::string svg_point(const KLST::Point& p, double stroke);

}  // namespace host
