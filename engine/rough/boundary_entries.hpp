#pragma once
// The machining boundary from the frame's boundary points. The frame's operation classes install
// a pair of boundary hooks before the engine builds the boundary; the engine reaches them only
// through the source installed here (none at start: no points).
#include <cstdint>

class kez_wire;

class boundary_point_source {
 public:
  // Writes the number of boundary points; non-zero on success.
  virtual std::int16_t point_count(int* count) = 0;
  // Writes point index (from 0) in millimetres; non-zero on success.
  virtual std::int16_t point(int index, double point[3]) = 0;

 protected:
  ~boundary_point_source() = default;
};

// Installs the source (null: none); returns the one installed before.
boundary_point_source* install_boundary_point_source(boundary_point_source* source);

// A new wire (the caller's) through the boundary points times scale, in out. 0 with out untouched
// when there are no points (or no source); one point gives 1 and an empty wire. A point the
// source cannot give ends the wire there. The wire is closed only when the last point equals the
// first.
int kez_profile_from_points(double scale, kez_wire** out);
