#pragma once
// What the host draws: one record per display list, so tests and the picture writer can see it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host_records.hpp"

struct KLST {
  struct Polyline {
    std::vector<K_POINT> points;
    bool closed = false;
    int colour = 0;
    int style = 0;         // line style: 3 dashed, others solid
    uint32_t element = 0;  // element or machining id it belongs to (0: none)
    uint32_t parent = 0;   // parent element id it was drawn under (0: none)
    int kind = 20;         // element kind: 2 a line, 20 a polyline
  };
  struct Mark {
    K_POINT at;
    int size = 0, colour = 0;
    uint32_t parent = 0;
  };
  // A point element: found by cl_search, its id names what it stands for.
  struct Point {
    K_POINT at;
    int colour = 0;
    uint32_t parent = 0, id = 0;
  };
  struct Circle {
    K_CIRCLE circle;
    int colour = 0;
  };
  std::string name;
  std::vector<Polyline> polylines;
  std::vector<Mark> marks;
  std::vector<Point> points;
  std::vector<Circle> circles;
  // Counts every removal from the list, so a recorder of what was drawn knows when to start
  // afresh; xor_start is where the image drawn since the last XOR begins.
  uint32_t removals = 0;
  size_t xor_polylines = 0, xor_circles = 0;

  void clear() {
    polylines.clear();
    marks.clear();
    points.clear();
    circles.clear();
    xor_polylines = xor_circles = 0;
    ++removals;
  }
  bool empty() const { return polylines.empty() && marks.empty() && points.empty() && circles.empty(); }
};

namespace host {

// Writes a top view (x right, y up) of the main, machining and temporary display lists as SVG,
// followed by the frames the extension showed (host::Session::frames) as hidden layers.
// Returns false when the file cannot be written.
HOSTAPI bool write_svg(const std::string& path);
HOSTAPI std::string svg_picture();

}  // namespace host
