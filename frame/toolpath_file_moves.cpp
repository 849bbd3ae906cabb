// The body of the toolpath file: the machinings' points in the order the tool reaches them.
#include <algorithm>
#include <vector>

#include "frame/toolpath_file.hpp"
#include "platform/host/host_api.hpp"

namespace {

bool is_feed(uint8_t type) { return type == goto_feed || type == goto_lead_in || type == goto_lift_off; }
bool is_rapid(uint8_t type) { return type == goto_retract || type == goto_clearance || type == goto_approach; }

K_POINT in_user_unit(const K_GOTO& g) {
  return {convert_from_meter(g.x), convert_from_meter(g.y), convert_from_meter(g.z)};
}

// A walk along a toolpath's links that reaches at most as many points (markers included) as the
// list has positions, so a list whose links run in a circle still ends, each point written once.
class LinkWalk {
 public:
  explicit LinkWalk(const List<K_GOTO>& points) : points_(points), steps_left_(points.positions()) {}

  // The first used point, past the pass markers it starts with; null when there is none.
  const K_GOTO* start() {
    for (uint32_t p = 1; p < points_.len; ++p)
      if (const K_GOTO* g = points_.get(p)) {
        --steps_left_;
        return past_markers(g);
      }
    return nullptr;
  }
  // The point after `g`, past pass markers; null at the end, at a link that names no used point,
  // or when the steps are used up.
  const K_GOTO* next(const K_GOTO* g) {
    const K_GOTO* n = follow(g);
    return n ? past_markers(n) : nullptr;
  }

 private:
  const K_GOTO* follow(const K_GOTO* g) {
    if (steps_left_ == 0 || g->link() == 0) return nullptr;
    --steps_left_;
    return points_.get(g->link());
  }
  const K_GOTO* past_markers(const K_GOTO* g) {
    while (g && g->type() == goto_pass_marker) g = follow(g);
    return g;
  }

  const List<K_GOTO>& points_;
  uint32_t steps_left_;
};

// What the walk of all machinings carries from one to the next.
struct MovesState {
  TpFile& file;
  K_POINT last{0, 0, 0};
  bool written = false;  // a point record has been added
};

void connect(MovesState& state, const K_POINT& start, double clearance_metres) {
  const double clearance = convert_from_meter(clearance_metres);
  double z = state.last.z;
  if (clearance > state.last.z) {
    state.file.add(TpRecord::rapid_point({state.last.x, state.last.y, clearance}), 1);
    z = clearance;
  }
  state.file.add(TpRecord::rapid_point({start.x, start.y, z}), 1);
}

// Adds the points of one machining; `clearance` is the previous machining's (none for the first).
void add_points(MovesState& state, const List<K_GOTO>& points, const double* clearance) {
  LinkWalk walk(points);
  const K_GOTO* current = walk.start();
  if (!current) return;
  uint8_t carry = current->type();
  bool first = true;
  while (current) {
    if (is_feed(carry) || is_rapid(carry)) {
      const K_POINT at = in_user_unit(*current);
      // No connecting move from a point never written: the first machining that writes one
      // starts the file's moves.
      if (first && clearance && state.written) connect(state, at, *clearance);
      first = false;
      state.file.add(is_feed(carry) ? TpRecord::feed_point(at) : TpRecord::rapid_point(at), 1);
      state.last = at;
      state.written = true;
    }
    carry = current->type();
    current = walk.next(current);
  }
}

}  // namespace

int tool_ordinal(std::span<const uint32_t> tool_ids, size_t j) {
  std::vector<uint32_t> distinct;
  for (size_t i = 0; i <= j && i < tool_ids.size(); ++i) {
    if (tool_ids[i] == tool_ids[j]) break;
    if (std::find(distinct.begin(), distinct.end(), tool_ids[i]) == distinct.end()) distinct.push_back(tool_ids[i]);
  }
  return int(distinct.size());
}

void add_machining_moves(TpFile& file, std::span<const K_TOOLPATH* const> toolpaths, std::span<const uint32_t> tool_ids,
                         std::span<const double> clearances) {
  MovesState state{file};
  for (size_t j = 0; j < toolpaths.size(); ++j) {
    if (j == 0)
      file.add(TpRecord::tool_change(0), 1);
    else if (tool_ids[j] != tool_ids[j - 1])
      file.add(TpRecord::tool_change(tool_ordinal(tool_ids, j)), 1);
    if (toolpaths[j] && toolpaths[j]->points)
      add_points(state, *toolpaths[j]->points, j > 0 ? &clearances[j - 1] : nullptr);
  }
}
