#pragma once
// STL files for tests and development tools: triangles read from a binary or ASCII file, and
// written as a binary one. Read apart from the product's own import, so that a test can hold a
// toolpath against the file's triangles themselves.
#include <string>
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"

// Binary when the size matches its count, else ASCII ("solid", then every "vertex x y z").
// False with `error` set for a missing, truncated or malformed file.
bool read_stl_triangles(const std::string& path, std::vector<test_triangle>& out, std::string& error);
// An 80-byte header, the count and 50 bytes a facet, little-endian floats. False when the file
// cannot be written.
bool write_binary_stl(const std::string& path, const std::vector<test_triangle>& triangles);
