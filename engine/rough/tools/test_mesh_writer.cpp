// Writes the tests' formula meshes as binary STL files, for measuring the engine on them by hand
// (carvex_parallel_finish). A development tool.
//
//   carvex_test_mesh terrain N SIZE OUT.stl      2 N^2 triangles over [0, SIZE]^2
//   carvex_test_mesh hemisphere R RINGS OUT.stl  a dome of radius R on a plate
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/core/tests/support/test_meshes.hpp"

namespace {

bool number(const char* s, double& v) {
  const char* end = s + std::strlen(s);
  const auto [p, ec] = std::from_chars(s, end, v);
  return ec == std::errc() && p == end && v > 0;
}

}  // namespace

int main(int argc, char** argv) {
  double a = 0, b = 0;
  if (argc != 5 || !number(argv[2], a) || !number(argv[3], b)) {
    std::fprintf(stderr, "usage: %s terrain N SIZE OUT.stl | hemisphere R RINGS OUT.stl\n", argv[0]);
    return 2;
  }
  const std::string_view kind = argv[1];
  std::vector<test_triangle> mesh;
  if (kind == "terrain") mesh = terrain_triangles(static_cast<int>(a), b);
  else if (kind == "hemisphere") mesh = hemisphere_on_plate_triangles(a + 5, a + 5, a, static_cast<int>(b), 4 * static_cast<int>(b), 5);
  else {
    std::fprintf(stderr, "%s: unknown mesh '%s'\n", argv[0], argv[1]);
    return 2;
  }
  if (!write_binary_stl(argv[4], mesh)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[4]);
    return 1;
  }
  std::printf("%zu triangles in %s\n", mesh.size(), argv[4]);
  return 0;
}
