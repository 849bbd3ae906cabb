/*
 * Parses the arguments of a script's solid and curve commands, converts lengths to metres and
 * hands them to the kernel or the database. Bad arguments and failed calls come back as false with
 * an error text; a success logs the new object's number, which later script output can be compared
 * with.
 */
#include "platform/host/morlan/model_commands.hpp"

#include <charconv>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace morlan {

namespace {

// The arguments as lengths in the user's unit, converted to metres.
bool lengths(const std::vector<std::string>& args, size_t from, size_t count, double* out) {
  // The count must match exactly: a box has its kind at args[0], so from 1 and count 6 demand
  // seven arguments.
  if (args.size() != from + count) return false;
  for (size_t i = 0; i < count; ++i) {
    const std::string& s = args[from + i];
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole argument: "2.5mm" stops at the first m and is refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out[i] = convert_to_meter(v);
  }
  return true;
}

// A tag of 0 means that no solid was made.
bool made(uint32_t tag, const std::string& what, std::string& error) {
  if (!tag) {
    error = what + ": the solid could not be made";
    return false;
  }
  host::log_line(what + " " + std::to_string(tag));
  return true;
}

}  // namespace

bool run_model_command(const std::string& verb, const std::vector<std::string>& args, std::string& error) {
  if (verb == "curve") {
    std::vector<double> xyz(args.size());
    // lengths() comes last, so it runs on a count already known to be whole points.
    if (args.size() < 6 || args.size() % 3 || !lengths(args, 0, args.size(), xyz.data())) {
      error = "curve: expected X Y Z for two points or more";
      return false;
    }
    List<K_POINT> points(uint32_t(args.size() / 3));
    for (size_t i = 0; i < xyz.size(); i += 3) points.append({xyz[i], xyz[i + 1], xyz[i + 2]});
    const K_POINT first = *points.get(1), last = *points.get(points.len - 1);
    // More than three positions are needed, so A B A stays an open line while the triangle A B C A
    // counts as closed.
    const bool closed = first.x == last.x && first.y == last.y && first.z == last.z && points.positions() > 3;
    // For A B C A, len drops from 5 to 4 and three positions remain; the fourth keeps its flag but
    // valid() no longer admits it.
    if (closed) points.len -= 1;  // a closed polyline does not repeat its first position
    const uint32_t id = DB_add_curve(&points, closed);
    host::log_line("curve " + std::to_string(id));
    return id != 0 || (error = "curve: could not be added", false);
  }
  if (verb != "solid" || args.empty()) {
    error = "unknown command '" + verb + "'";
    return false;
  }
  double v[6];
  const std::string& kind = args[0];
  // A known kind with bad arguments matches none of these tests and falls through to the usage
  // text at the end.
  if (kind == "box" && lengths(args, 1, 6, v)) return made(kernel_make_box(v, v + 3), "solid box", error);
  if (kind == "cylinder" && lengths(args, 1, 5, v)) return made(kernel_make_cylinder(v, v[3], v[4]), "solid cylinder", error);
  if (kind == "sphere" && lengths(args, 1, 4, v)) return made(kernel_make_sphere_on_plate(v, v[3]), "solid sphere", error);
  if (kind == "stl" && args.size() == 2) {
    std::string why;
    // Converting 1.0 gives the metres in one user unit, so the current unit applies to the file's
    // coordinates.
    const uint32_t tag = kernel_read_stl(args[1], convert_to_meter(1.0), &why);
    if (!tag) {
      error = "solid stl: " + why;
      return false;
    }
    return made(tag, "solid stl", error);
  }
  error = "solid: expected box X0 Y0 Z0 X1 Y1 Z1, cylinder X Y Z R H, sphere X Y Z R or stl PATH";
  return false;
}

}  // namespace morlan
