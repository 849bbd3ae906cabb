/*
 * Records what the user sees at each step and later writes it as hidden SVG groups. A frame holds
 * only the polylines and marks added to the temporary list since the previous frame, so the full
 * picture is the sum of the frames from the last cleared one on. The counts reached so far live in
 * the session.
 */
#include "platform/host/frames.hpp"

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/svg_elements.hpp"

namespace host {

void record_frame(const std::string& event, const std::string& dialog) {
  Session& s = session();
  const KLST& drawing = s.temporary_list;
  Frame f;
  f.number = int(s.frames.size()) + 1;
  f.event = event;
  f.dialog = dialog;
  // After a removal the stored counts may no longer point at the same elements, so the whole list
  // is taken again.
  f.cleared = drawing.removals != s.frame_removals;
  // With 5 polylines at the last frame and 8 now, this frame takes indexes 5 to 7.
  const size_t from_line = f.cleared ? 0 : std::min(s.frame_polylines, drawing.polylines.size());
  const size_t from_mark = f.cleared ? 0 : std::min(s.frame_marks, drawing.marks.size());
  s.frame_removals = drawing.removals;
  s.frame_polylines = drawing.polylines.size();
  s.frame_marks = drawing.marks.size();
  if (s.frames.size() >= frame_limit) return;
  f.drawn.assign(drawing.polylines.begin() + long(from_line), drawing.polylines.end());
  f.marks.assign(drawing.marks.begin() + long(from_mark), drawing.marks.end());
  // The XOR image is copied whole into each frame, not as a difference.
  f.tool = s.xor_list.polylines;
  f.tool_circles = s.xor_list.circles;
  f.status[0] = s.status[0];
  f.status[1] = s.status[1];
  f.icons = icon_bar_text();
  s.frames.push_back(std::move(f));
}

std::string svg_frames(double stroke) {
  const Session& s = session();
  if (s.frames.empty()) return "";
  // SVG's y axis points down, so the group is flipped to keep y up.
  std::string out = "<g id=\"frames\" visibility=\"hidden\" transform=\"scale(1,-1)\" fill=\"none\" stroke-width=\"" +
                    svg_number(stroke) + "\">\n";
  for (const Frame& f : s.frames) {
    out += "<g id=\"frame-" + std::to_string(f.number) + "\" class=\"frame\" data-event=\"" + svg_text(f.event) +
           "\"" + (f.dialog.empty() ? "" : " data-dialog=\"" + svg_text(f.dialog) + "\"") + " data-cleared=\"" + (f.cleared ? "1" : "0") + "\" data-status0=\"" + svg_text(to_utf8(f.status[0])) +
           "\" data-status1=\"" + svg_text(to_utf8(f.status[1])) + "\" data-icons=\"" + f.icons + "\">\n";
    out += "<g class=\"drawn\">\n";
    for (const auto& p : f.drawn) out += svg_polyline(p);
    for (const auto& m : f.marks) out += svg_mark(m, stroke);
    out += "</g>\n<g class=\"tool\">\n";
    for (const auto& p : f.tool) out += svg_polyline(p);
    for (const auto& c : f.tool_circles) out += svg_circle(c);
    out += "</g>\n</g>\n";
  }
  out += "</g>\n";
  return out;
}

}  // namespace host
