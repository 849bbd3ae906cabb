/*
 * Looks up a machining by its row in the database's list and either prints its toolpath or changes
 * one link in it. Both commands go through read_row, which checks the row and fetches the path.
 * The listing follows the links from the lowest used position instead of the storage order, and
 * ends at link 0, at a missing point or once a circle is proven.
 */
#include "platform/host/morlan/toolpath_listing.hpp"

#include <charconv>
#include <cstdio>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace morlan {
namespace {

// A length in the user's unit with four decimals (C locale).
std::string length(double metres) {
  // The largest double has 309 digits before the point, so sign, point and four decimals still
  // fit.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, convert_from_meter(metres), std::chars_format::fixed, 4).ptr;
  return std::string(text, end);
}

std::string point_line(uint32_t p, const K_GOTO& g) {
  char type[8];
  std::snprintf(type, sizeof type, "0x%02x", unsigned(g.type()));
  std::string line = "  " + std::to_string(p) + ": ";
  // In a marker z carries the pass number, not a length, so it is not converted to the user's
  // unit.
  if (g.type() == goto_pass_marker) return line + "marker " + type + " pass " + std::to_string(int(g.z));
  return line + length(g.x) + " " + length(g.y) + " " + length(g.z) + " " + type + " feed " + length(g.feed);
}

bool whole_number(const std::string& text, int& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The machining of row `text` and its toolpath; false with `error` set when there is none.
bool read_row(const std::string& verb, const std::string& text, uint32_t& id, K_TOOLPATH& path, std::string& error) {
  List<uint32_t> ids(20);
  int row = 0;
  // The row is tested for being below 1 before the cast, since a negative number would turn into a
  // huge position; get() gives null for a row past the end.
  if (!whole_number(text, row) || row < 1 || !DB_attribute_get_machining_list(&ids) || !ids.get(uint32_t(row))) {
    error = verb + ": expected the row of a machining";
    return false;
  }
  id = *ids.get(uint32_t(row));
  if (!DB_get_toolpath(id, &path) || !path.points) {
    error = verb + ": the machining has no toolpath";
    return false;
  }
  return true;
}

}  // namespace

bool relink_toolpath(const std::vector<std::string>& args, std::string& error) {
  uint32_t id = 0;
  K_TOOLPATH path;
  int position = 0, target = 0;
  // A target of 0 is accepted and ends the chain at that point. A target need not exist, which is
  // how a broken link is made.
  if (args.size() != 3 || !whole_number(args[1], position) || !whole_number(args[2], target) || target < 0) {
    error = "relink: expected ROW POSITION TARGET";
    return false;
  }
  if (!read_row("relink", args[0], id, path, error)) return false;
  // Zero and negative positions become null here and share the error for an empty position.
  K_GOTO* g = position > 0 ? path.points->get(uint32_t(position)) : nullptr;
  if (!g) {
    error = "relink: no point at " + args[1];
    return false;
  }
  g->set_link(uint32_t(target));
  // set_link changes the fetched path; Update stores it under the machining's id.
  if (!path.Update(id)) {
    error = "relink: the toolpath could not be stored";
    return false;
  }
  host::log_line("point " + args[1] + " of machining " + args[0] + " links to " + args[2]);
  return true;
}

bool list_toolpath(const std::vector<std::string>& args, std::string& error) {
  uint32_t id = 0;
  K_TOOLPATH path;
  if (args.size() != 1) {
    error = "points: expected the row of a machining";
    return false;
  }
  if (!read_row("points", args[0], id, path, error)) return false;
  // Cannot throw, since read_row has already accepted the same text as a whole number.
  const int row = std::stoi(args[0]);
  const List<K_GOTO>& points = *path.points;
  uint32_t used = 0, p = 0;
  // Counting down leaves p at the lowest used position, where the walk starts; with no used point
  // p stays 0 and the walk is skipped.
  for (uint32_t q = points.len - 1; q >= 1; --q)
    if (points.get(q)) ++used, p = q;
  // The lines are held back because the heading, logged first, needs the count from the walk.
  std::vector<std::string> lines;
  uint32_t reached = 0;
  // A walk without a circle visits a position at most once, so one visit more than there are
  // positions proves a circle. With links 1, 2, 3 and back to 1, the fourth visit brings reached
  // to 4, above the 3 positions.
  for (; p && reached <= points.positions(); p = points.get(p) ? points.get(p)->link() : 0, ++reached) {
    const K_GOTO* g = points.get(p);
    if (!g) {
      lines.push_back("  " + std::to_string(p) + ": no point (a broken link)");
      // Leaves before the increment, so the missing point is not counted in reached.
      break;
    }
    lines.push_back(point_line(p, *g));
  }
  if (reached > points.positions()) lines.push_back("  the links run in a circle");
  host::log_line("toolpath of machining " + std::to_string(row) + ": " + std::to_string(used) + " points, " +
                 std::to_string(reached) + " along the links");
  for (const std::string& line : lines) host::log_line(line);
  return true;
}

}  // namespace morlan
