/*
 * Implements the records that pass between the host and its extensions: owned machining elements,
 * polylines and toolpaths. A machining element is a kind number plus an untyped pointer, and
 * copying or releasing it depends on the two agreeing. A toolpath is a list whose positions start
 * at 1 and whose points are joined by links, so its order is that of the chain, not of storage.
 * Drawing, level search and back links all go through one bounded chain walk. Edits to a toolpath
 * stay in its own list until Update copies them to the stored operation.
 */
#include "platform/host/host_records.hpp"

#include <cstring>
#include <vector>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

K_OPERATION::~K_OPERATION() = default;

// Compares exactly, without tolerance, so tools that differ by a rounding error are different.
// DB_get_equivalent_tool relies on this, and a field not listed here does not tell two tools
// apart.
bool same_tool(const K_TOOL& a, const K_TOOL& b) {
  return a.tool_class == b.tool_class && a.kind == b.kind && a.diameter == b.diameter &&
         a.usable_length == b.usable_length && a.length == b.length && a.spindle_speed == b.spindle_speed &&
         a.safety_distance == b.safety_distance && a.feed == b.feed && a.m_function == b.m_function &&
         a.settings[0] == b.settings[0] && a.settings[1] == b.settings[1] && a.nose_radius == b.nose_radius &&
         a.corner_radius == b.corner_radius && a.frustum_length == b.frustum_length && a.taper_angle == b.taper_angle;
}

void init_attribute(K_ATTRIBUTE* attribute, int kind) {
  if (!attribute) return;
  *attribute = K_ATTRIBUTE{};
  attribute->kind = int16_t(kind);
  attribute->colour = 7;
  attribute->style = 0xFF01;
}

// The old points and flag are replaced even when the call fails. `len` is one past the last
// position, so `len > 2` asks for at least two points.
int16_t Polyline::create(const List<K_POINT>* source, bool closed_flag) {
  points.clear();
  closed = closed_flag;
  if (!source) return 0;
  for (uint32_t p = 1; p < source->len; ++p)
    if (const K_POINT* q = source->get(p))
      if (!points.append(*q)) return 0;
  return points.len > 2 ? 1 : 0;
}

// ---- K_MACH_ELEM ----

K_MACH_ELEM::K_MACH_ELEM(K_OPERATION* operation) : kind(22), data(operation) {}
// The element takes ownership of the object, which must come from `new` because reset() deletes
// it.
K_MACH_ELEM::K_MACH_ELEM(K_MACHINING* machining) : kind(23), data(machining) {}
K_MACH_ELEM::K_MACH_ELEM(K_TOOL* tool) : kind(24), data(tool) {}
K_MACH_ELEM::~K_MACH_ELEM() { reset(); }

// The pointer is untyped, so `kind` selects the type to delete. Afterwards the element is the
// empty kind 20, and a second call does nothing.
void K_MACH_ELEM::reset() {
  switch (kind) {
    case 22: delete static_cast<K_OPERATION*>(data); break;
    case 23: delete static_cast<K_MACHINING*>(data); break;
    case 24: delete static_cast<K_TOOL*>(data); break;
    default: break;
  }
  kind = 20;
  data = nullptr;
}

void K_MACH_ELEM::copy_from(const K_MACH_ELEM& other) {
  // Without this test, reset() would destroy the source before it is copied.
  if (&other == this) return;
  reset();
  // The kind is taken over even if the source has no data, so a copy can have kind 22 and a null
  // pointer.
  kind = other.kind;
  switch (other.kind) {
    case 22: data = other.operation() ? other.operation()->clone() : nullptr; break;
    case 23: data = other.machining() ? new K_MACHINING(*other.machining()) : nullptr; break;
    case 24: data = other.tool() ? new K_TOOL(*other.tool()) : nullptr; break;
    default: data = nullptr; break;
  }
}

// ---- K_TOOLPATH ----

K_TOOLPATH::~K_TOOLPATH() { Free(); }

void K_TOOLPATH::Free() {
  delete points;
  points = nullptr;
  // The level range names positions in the list just deleted, so it must go with it.
  level_first = level_end = 0;
}

// The old points are released before anything can fail, so a failed call leaves the toolpath
// without a list.
int16_t K_TOOLPATH::New(uint32_t capacity) {
  Free();
  if (host::should_fail("K_TOOLPATH::New")) return 0;
  points = new List<K_GOTO>(capacity ? capacity : 1);
  return 1;
}

// Needs a list from New or CopyFrom. The new point lands at position `len`: with three points
// `len` is 4 and so is the new position. It keeps the link it came with; no earlier point is
// linked to it here.
int16_t K_TOOLPATH::AppendGoto(const K_GOTO& g) {
  if (!points || host::should_fail("K_TOOLPATH::AppendGoto")) return 0;
  if (points->len > goto_max_position) return 0;  // a link could not name the new point
  return points->append(g) ? 1 : 0;
}

int16_t K_TOOLPATH::CopyFrom(const K_TOOLPATH& other) {
  if (&other == this) return 1;
  Free();
  if (!other.points) return 1;
  points = new List<K_GOTO>(*other.points);
  // The level range stays valid because the copied list has the same positions.
  level_first = other.level_first;
  level_end = other.level_end;
  return 1;
}

namespace {

// Walks the link chain from the first used position, calling visit(position, point) for every
// point (pass markers included). Returns false when a link names no point or the chain runs
// longer than the list (a damaged, cyclic chain).
template <class Visit>
bool walk(const List<K_GOTO>& points, Visit visit) {
  // The chain starts at the lowest used position; a list with no used position counts as a good,
  // empty chain.
  uint32_t p = 1;
  while (p < points.len && !points.get(p)) ++p;
  if (p >= points.len) return true;
  uint32_t steps = 0;
  while (p) {
    const K_GOTO* g = points.get(p);
    if (!g) return false;
    // A chain without a circle visits each position at most once, so three points (`len` 4) allow
    // three steps and a fourth proves a circle. Points visited before that have already reached
    // `visit`.
    if (++steps > points.len - 1) return false;
    visit(p, *g);
    p = g->link();
  }
  return true;
}

int move_colour(uint8_t type) {
  return (type & (goto_feed | goto_lead_in | goto_lift_off)) ? 3 : 4;  // cutting green, rapid cyan
}

// Draws the moves of `points` from position `from` up to (not including) `end` (0: to the end
// of the chain; from 0: from the start). A move has the type of the point it starts at; pass
// markers are no points.
bool draw_moves(const List<K_GOTO>& points, uint32_t id, KLST* list, uint32_t from, uint32_t end) {
  std::vector<const K_GOTO*> path;
  bool drawing = from == 0;
  bool good = walk(points, [&](uint32_t p, const K_GOTO& g) {
    if (p == from) drawing = true;
    // Tested after `from`, so the end position itself is left out.
    if (end && p == end) drawing = false;
    if (drawing && g.type() != goto_pass_marker) path.push_back(&g);
  });
  KLST::Polyline current;
  current.element = id;
  // Consecutive moves of one colour share a polyline. If A and B are feed points and C is a rapid
  // one, the path A B C D gives A-B-C in colour 3 and C-D in colour 4; C is in both, so no gap
  // appears.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const int colour = move_colour(path[i]->type());
    if (!current.points.empty() && colour != current.colour) {
      list->polylines.push_back(current);
      current.points.clear();
    }
    if (current.points.empty()) {
      current.colour = colour;
      current.points.push_back({path[i]->x, path[i]->y, path[i]->z});
    }
    current.points.push_back({path[i + 1]->x, path[i + 1]->y, path[i + 1]->z});
  }
  // The last run has no colour change to close it. Moves gathered before a broken link are drawn
  // as well, although the result is then false.
  if (current.points.size() >= 2) list->polylines.push_back(current);
  return good;
}

}  // namespace

int16_t K_TOOLPATH::DrawInCl(uint32_t id, int flag) {
  if (!points) return 0;
  KLST* list = flag ? cad_cfg.temporary_list : cad_cfg.machining_list;
  if (!list) return 0;
  // Redrawing in the machining list replaces the earlier drawing of this id, while the temporary
  // list just gains polylines.
  if (flag == 0) cl_delete_db_element(list, id);
  return draw_moves(*points, id, list, 0, 0) ? 1 : 0;
}

int16_t K_TOOLPATH::DrawNthLevel(uint32_t id, int n) {
  if (!points || n < 1) return 0;
  // Level k starts after the k-th marker (level 1 also holds the points before the first).
  std::vector<uint32_t> markers;
  uint32_t first = 0;
  bool good = walk(*points, [&](uint32_t p, const K_GOTO& g) {
    if (!first) first = p;
    if (g.type() == goto_pass_marker) markers.push_back(p);
  });
  if (!good || !first) return 0;
  // A path without markers is a single level.
  const size_t levels = markers.empty() ? 1 : markers.size();
  if (size_t(n) > levels) return 0;
  // With markers at positions 4 and 9, level 1 runs from the first used position up to 9, and
  // level 2 from 9 to the end of the chain, written as 0. The range is kept in the toolpath even
  // if there is no list to draw in.
  level_first = n == 1 ? first : markers[size_t(n) - 1];
  level_end = size_t(n) < markers.size() ? markers[size_t(n)] : 0;
  KLST* list = cad_cfg.temporary_list;
  if (!list) return 0;
  return draw_moves(*points, id, list, level_first, level_end) ? 1 : 0;
}

namespace {

// Parents of the marks the editors put at toolpath points.
constexpr uint32_t marks_parent = 1001, points_parent = 1002;
constexpr int point_mark_size = 16;

void mark_goto(uint32_t position, const K_GOTO& g, int colour) {
  const K_POINT at{g.x, g.y, g.z};
  cl_draw_mark(cad_cfg.temporary_list, &at, point_mark_size, colour, marks_parent);
  // The toolpath position is passed along with the point, which ties the drawn point to its place
  // in the list.
  cl_draw_point(cad_cfg.temporary_list, &at, colour, points_parent, position);
}

}  // namespace

// Counts points along the links from `first`, not along neighbouring positions. Pass markers are
// stepped over without being counted, and a chain that ends before `count` is reached is still a
// success.
int16_t K_TOOLPATH::DrawGotoNPoints(uint32_t first, int count) {
  if (!points || !points->get(first) || !cad_cfg.temporary_list) return 0;
  uint32_t p = first;
  for (uint32_t steps = 0; p && count > 0; ++steps) {
    const K_GOTO* g = points->get(p);
    if (!g || steps >= points->len) return 0;  // a broken link, or a chain running in a circle
    if (g->type() != goto_pass_marker) {
      mark_goto(p, *g, 1);
      --count;
    }
    p = g->link();
  }
  return 1;
}

int16_t K_TOOLPATH::DrawGotoMark(uint32_t position, int start) {
  const K_GOTO* g = points ? points->get(position) : nullptr;
  if (!g || !cad_cfg.temporary_list) return 0;
  const K_POINT at{g->x, g->y, g->z};
  return cl_draw_mark(cad_cfg.temporary_list, &at, point_mark_size, start ? 2 : 1, marks_parent);
}

// Stores for each position on the chain the one before it, and 0 for the first. The chain 1, 3, 2
// gives back[1] = 0, back[3] = 1 and back[2] = 3.
int16_t K_TOOLPATH::BuildBackLinkList(List<uint32_t>* back) {
  if (!points || !back) return 0;
  back->clear();
  uint32_t previous = 0;
  bool stored = true;
  bool good = walk(*points, [&](uint32_t p, const K_GOTO&) {
    // Once a store fails the flag stays false and later stores are skipped, though the walk runs
    // on.
    stored = stored && back->set(p, previous);
    previous = p;
  });
  return good && stored ? 1 : 0;
}

// `id` names a machining, but the points are written to its operation, so every machining under
// that operation gets the new path. The database receives a copy and this toolpath keeps its own
// list.
int16_t K_TOOLPATH::Update(uint32_t id) {
  if (host::should_fail("K_TOOLPATH::Update") || !points) return 0;
  uint32_t operation = 0;
  if (!DB_get_machining_operation(id, &operation)) return 0;
  host::StoredElement* stored = host::session().db.find(operation);
  if (!stored || stored->element.kind != 22) return 0;
  stored->toolpath = std::make_unique<List<K_GOTO>>(*points);
  return 1;
}
