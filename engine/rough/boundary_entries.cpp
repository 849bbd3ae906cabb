/*
 * Builds a wire from the points of one borrowed, file-wide source, which must stay alive while
 * installed because every point is read through it.
 */
#include "engine/rough/boundary_entries.hpp"

#include "engine/core/wire.hpp"

namespace {

boundary_point_source* installed = nullptr;

int point_at(int index, double scale, fm_position& p) {
  double xyz[3] = {0.0, 0.0, 0.0};
  if (installed->point(index, xyz) == 0) return 0;
  p.set(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale);
  return 1;
}

}  // namespace

boundary_point_source* install_boundary_point_source(boundary_point_source* source) {
  boundary_point_source* previous = installed;
  installed = source;
  return previous;
}

int kez_profile_from_points(double scale, kez_wire** out) {
  if (out == nullptr || installed == nullptr) return 0;
  int count = 0;
  if (installed->point_count(&count) == 0 || count <= 0) return 0;
  kez_wire* wire = new kez_wire();
  *out = wire;
  fm_position previous;
  // The wire is already in out here, so a first point that cannot be read still gives 1 and an
  // empty wire.
  if (point_at(0, scale, previous) == 0 || count == 1) return 1;
  for (int i = 1; i < count; ++i) {
    fm_position p;
    if (point_at(i, scale, p) == 0) break;
    wire->add_segment(previous, p);
    previous = p;
  }
  return 1;
}
