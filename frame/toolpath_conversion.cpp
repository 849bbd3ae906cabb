/*
 * Turns an engine toolpath into one chained list of host points. convert_engine_toolpath walks the
 * segments and their tips in order, converts positions to metres, has point_class_move choose type
 * and feed, and appends through a PathWriter. The writer links each entry to the position after it
 * and joins the pass markers to one another through x and y. The last link is therefore
 * provisional until the end, where it names the final retract or becomes 0.
 */
#include "frame/toolpath_conversion.hpp"

#include "common/units.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/common/new_msg_format.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

bool point_class_move(int point_class, const ConversionSettings& s, uint8_t& type, float& feed) {
  // The tool's feed stands unless a class replaces it: classes 1 to 3 get 0, and 8 and 9 a
  // percentage, so 50 percent of 200 gives 100. An unknown class still gets this feed written, but
  // its type is left untouched.
  feed = s.tool_feed;
  switch (point_class) {
    case 0: case 6: case 7: type = goto_feed; return true;
    case 1: type = goto_retract; feed = 0; return true;
    case 2: type = goto_clearance; feed = 0; return true;
    case 3: type = goto_approach; feed = 0; return true;
    case 4: type = goto_lead_in; return true;
    case 5: type = goto_lift_off; return true;
    case 8: type = goto_feed; feed = float(s.feed_rate_1 * 0.01 * double(s.tool_feed)); return true;
    case 9: type = goto_feed; feed = float(s.feed_rate_2 * 0.01 * double(s.tool_feed)); return true;
    default: return false;
  }
}

namespace {

void show_progress(int segment, int count) {
  const int percent = count > 0 ? segment * 100 / count : 0;
  sb_draw_text(0, msg_format_int(frame_msg(msg_converting_percent), percent).c_str());
}

// The pass marker that will stand at `position`, after the marker at `previous` (0: none).
K_GOTO pass_marker(uint32_t position, uint32_t previous, int16_t pass) {
  K_GOTO m{};
  // Stays 0 in the last marker; append_marker fills it in once the position of the next marker is
  // known.
  m.x = 0;
  m.y = double(previous);
  m.z = double(pass);
  m.set_type(goto_pass_marker);
  m.set_link(position + 1);
  m.feed = float(position - 1);
  return m;
}

// The writer of one conversion: the markers' chain and the last entry.
struct PathWriter {
  List<K_GOTO>& list;
  uint32_t previous_marker = 0;
  uint32_t last_point = 0;  // position of the last point written (0: none yet)

  uint32_t next_position() const { return list.len; }

  bool append_marker(K_TOOLPATH& path, int16_t pass) {
    const uint32_t p = next_position();
    if (p > goto_max_position) return false;
    if (previous_marker) list.get(previous_marker)->x = double(p);
    if (!path.AppendGoto(pass_marker(p, previous_marker, pass))) return false;
    previous_marker = p;
    return true;
  }

  // Appends a point, or merges it into the last point when that is the same position; a point
  // right after a marker is always appended.
  bool append_point(K_TOOLPATH& path, K_GOTO g) {
    const uint32_t p = next_position();
    if (p > goto_max_position) return false;
    g.set_link(p + 1);
    // Holds only when the last point is the entry just before: with a point at 4 and a marker at 5
    // the next position is 6, so nothing is merged and the marker is followed by a point of its
    // own.
    if (last_point && last_point == p - 1) {
      K_GOTO* last = list.get(last_point);
      if (last->x == g.x && last->y == g.y && last->z == g.z) {
        if (last->type() != g.type()) last->set_type(g.type());
        return true;
      }
    }
    if (!path.AppendGoto(g)) return false;
    last_point = p;
    return true;
  }
};

}  // namespace

int16_t convert_engine_toolpath(K_TOOLPATH& path, const fm_toolpath* result, const ConversionSettings& settings) {
  if (!result) return 0;
  const int count = result->segment_count();
  if (!path.New(uint32_t(10 * count))) return 0;
  // Made after New because it keeps a reference to the list that New sets up.
  PathWriter writer{*path.points};
  int last_pass = -1;
  bool new_pass = false;  // pending until the next point is written
  for (int s = 0; s < count; ++s) {
    show_progress(s, count);
    const toolpath_seg* segment = result->segment_at(s);
    if (!segment) continue;
    // Segments numbered 0 or below stay in the current pass. The marker waits for a point, so an
    // empty pass 2 followed by pass 3 leaves only the marker for 3.
    if (segment->pass_number > 0 && segment->pass_number != last_pass) {
      last_pass = segment->pass_number;
      new_pass = true;
    }
    for (int i = 0; i < segment->count(); ++i) {
      const kez_cutter_tip* tip = segment->at(i);
      if (!tip) continue;
      // The cutter position (the base point); a cutter_location's accessors give its contact point.
      K_GOTO g{};
      g.x = in_metres(tip->position.x);
      g.y = in_metres(tip->position.y);
      g.z = in_metres(tip->position.z);
      if (new_pass) {
        if (!writer.append_marker(path, int16_t(last_pass))) return 0;
        new_pass = false;
      }
      uint8_t type = 0;
      if (!point_class_move(tip->point_class(), settings, type, g.feed)) return 0;
      g.set_type(type);
      if (!writer.append_point(path, g)) return 0;
    }
  }
  if (!writer.last_point) return 0;
  K_GOTO* last = writer.list.get(writer.last_point);
  int16_t done = 1;
  if (settings.final_retract && off_tolerance(settings.clearance_z - last->z)) {
    K_GOTO rise{};
    rise.x = last->x;
    rise.y = last->y;
    rise.z = settings.clearance_z;
    rise.set_type(goto_retract);
    // The last point is read and relinked before the append, so the pointer to it is not used once
    // the list grows.
    last->set_link(writer.next_position());
    done = path.AppendGoto(rise);
  } else {
    last->set_link(0);
  }
  sb_draw_text(0, frame_msg(msg_converting_toolpath));
  return done;
}
