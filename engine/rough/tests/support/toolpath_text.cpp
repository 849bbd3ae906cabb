/*
 * Turns toolpath points into fixed four-decimal text, segment by segment, so that two paths can be
 * compared as strings.
 */
#include "engine/rough/tests/support/toolpath_text.hpp"

#include <cstdio>

std::string segment_text(const toolpath_seg& segment) {
  std::string s;
  for (int i = 0; i < segment.count(); ++i) {
    const kez_cutter_tip* t = segment.at(i);
    // One point's text must fit here: snprintf cuts off whatever goes past 111 characters.
    char buffer[112];
    std::snprintf(buffer, sizeof buffer, "(%.4f %.4f %.4f c%d)", t->position.x, t->position.y, t->position.z,
                  t->point_class());
    s += buffer;
  }
  return s;
}

std::string toolpath_text(const fm_toolpath& toolpath) {
  std::string s;
  for (int i = 0; i < toolpath.segment_count(); ++i) {
    const toolpath_seg* segment = toolpath.segment_at(i);
    s += "[p";
    s += std::to_string(segment->pass_number);
    s += " ";
    s += segment_text(*segment);
    s += "]";
  }
  return s;
}
