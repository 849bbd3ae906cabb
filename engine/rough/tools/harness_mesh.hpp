#pragma once
// The triangle mesh of a measurement harness: read from a binary or ASCII STL, its triangles
// grouped into faces, and built into the engine's faceted model.
#include <string>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/position.hpp"

struct harness_triangle {
  fm_position a, b, c;
  int face = 0;
};

struct harness_mesh {
  std::vector<harness_triangle> triangles;
  bool ascii = false;
  int face_count = 1;  // faces are numbered 0 .. face_count - 1
};

// Reads the file's triangles as the tests read STL files (stl_triangles.hpp). In an ASCII file
// the number after "endfacet" (as the frame's import reads it; 0 when missing) gives each
// triangle's face, renumbered 0, 1, ... in ascending order of the file's numbers; a binary file is
// one face. false with the reason in error.
bool read_harness_mesh(const char* path, harness_mesh& mesh, std::string& error);

// Regroups the faces: triangles sharing an edge (the same two corners) join one face when their
// normals differ by less than the angle (degrees); each group is one face, numbered in the order
// of its first triangle.
void group_faces_by_angle(harness_mesh& mesh, double degrees);

// The triangles as the tests' checks read them.
std::vector<test_triangle> harness_test_triangles(const harness_mesh& mesh);

// The box of all corners (the all-zero box for an empty mesh).
kez_box harness_mesh_box(const harness_mesh& mesh);

// The engine model of the mesh over a grid of the cell size: one engine face per face number,
// in order. Null when the grid cannot be made; *added counts the triangles the model took.
fm_grid* build_harness_model(harness_mesh& mesh, double cell_size, int* added);
