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
    uint32_t element = 0;  // element or machining id it belongs to (0: none)
  };
  struct Mark {
    K_POINT at;
    int size = 0, colour = 0;
    uint32_t parent = 0;
  };
  struct Circle {
    K_CIRCLE circle;
    int colour = 0;
  };
  std::string name;
  std::vector<Polyline> polylines;
  std::vector<Mark> marks;
  std::vector<Circle> circles;

  void clear() {
    polylines.clear();
    marks.clear();
    circles.clear();
  }
  bool empty() const { return polylines.empty() && marks.empty() && circles.empty(); }
};

namespace host {

// Writes a top view (x right, y up) of the machining and temporary display lists as SVG.
// Returns false when the file cannot be written.
HOSTAPI bool write_svg(const std::string& path);
HOSTAPI std::string svg_picture();

}  // namespace host
