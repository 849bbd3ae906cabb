// What the measurement harnesses share: STL files read with their faces, faces grouped by the
// angle between neighbouring triangles, and the option table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/support/scratch_folder.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/rough/tools/harness_mesh.hpp"
#include "engine/rough/tools/harness_options.hpp"
#include "engine/rough/tools/harness_report.hpp"

namespace {

// Every facet gets the same normal line whatever its direction. Coordinates are printed with six
// decimals, so an exact comparison after reading needs corners that survive this rounding.
std::string facet(const test_triangle& t, const std::string& end) {
  std::string s = " facet normal 0 0 1\n  outer loop\n";
  for (const fm_position& p : {t.a, t.b, t.c})
    s += "   vertex " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
  return s + "  endloop\n " + end + "\n";
}

// The faces of the solid as ASCII STL, each face's facets ending with "endfacet <number>".
std::string ascii_stl(const test_solid& solid, const std::vector<std::string>& numbers) {
  // There must be one entry in numbers for each face, as the index is not checked. An empty entry
  // leaves the endfacet line without a number.
  std::string s = "solid test\n";
  for (std::size_t f = 0; f < solid.faces.size(); ++f)
    for (const test_triangle& t : solid.faces[f]) s += facet(t, "endfacet " + numbers[f]);
  return s + "endsolid test\n";
}

std::vector<int> faces_of(const harness_mesh& mesh) {
  std::vector<int> out;
  for (const harness_triangle& t : mesh.triangles) out.push_back(t.face);
  return out;
}

TEST(HarnessMesh, AsciiFacesComeFromTheEndfacetNumbersInAscendingOrder) {
  const ScratchFolder folder;
  const test_solid cube = cube_solid();
  // Six faces of two triangles; numbers out of order, one missing.
  const std::string path = folder.file("cube.stl", ascii_stl(cube, {"40", "7", "40", "", "12", "7"}));
  harness_mesh mesh;
  std::string error;
  ASSERT_TRUE(read_harness_mesh(path.c_str(), mesh, error)) << error;
  EXPECT_TRUE(mesh.ascii);
  EXPECT_EQ(mesh.face_count, 4);  // 0 (missing), 7, 12, 40
  // Each distinct number becomes its rank: missing is 0, 7 is 1, 12 is 2 and 40 is 3. The sides
  // numbered 40, 7, 40, missing, 12 and 7 therefore read 3, 1, 3, 0, 2, 1, each twice for its two
  // triangles.
  EXPECT_EQ(faces_of(mesh), (std::vector<int>{3, 3, 1, 1, 3, 3, 0, 0, 2, 2, 1, 1}));
  EXPECT_EQ(mesh.triangles[0].a.x, cube.faces[0][0].a.x);
  int added = 0;
  fm_grid* grid = build_harness_model(mesh, 5.0, &added);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(added, 12);
  EXPECT_EQ(grid->face_count(), 4);
  // Face 3 is number 40, which two sides of the cube share, so it holds two times two facets.
  EXPECT_EQ(grid->face_at(3)->facet_count(), 4);
  delete grid;
}

TEST(HarnessMesh, BinaryFilesAreOneFaceAndBadFilesSayWhy) {
  const ScratchFolder folder;
  const std::vector<test_triangle> triangles = all_triangles(cube_solid().faces);
  harness_mesh mesh;
  std::string error;
  ASSERT_TRUE(write_binary_stl(folder / "cube.stl", triangles));
  ASSERT_TRUE(read_harness_mesh((folder / "cube.stl").c_str(), mesh, error)) << error;
  EXPECT_FALSE(mesh.ascii);
  EXPECT_EQ(mesh.triangles.size(), 12u);
  EXPECT_EQ(mesh.face_count, 1);
  EXPECT_EQ(harness_mesh_box(mesh).max_z, 20);

  struct bad_case {
    std::string name, bytes, reason;
  };
  // In the first case the four count bytes after the 80-byte header read 0x01010101, over sixteen
  // million facets of 50 bytes each, which a file of 90 bytes cannot hold; nor does it start like
  // text. The other cases are text that breaks off or miscounts at different places.
  const bad_case cases[] = {
      {"truncated binary", std::string(90, '\1'), "neither binary"},
      {"a vertex that is no number", "solid x\n facet normal 0 0 1\n outer loop\n vertex 1 two 3\n", "bad vertex"},
      {"a facet of two vertices", "solid x\n facet\n vertex 0 0 0\n vertex 1 0 0\n endloop\n endfacet 1\n",
       "vertex count"},
      {"a facet without its endfacet",
       "solid x\n facet\n vertex 0 0 0\n vertex 1 0 0\n vertex 0 1 0\n endloop\n endsolid\n",
       "0 endfacet lines for 1 facets"},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a reason left over from the case before could satisfy the search below.
    error.clear();
    EXPECT_FALSE(read_harness_mesh(folder.file("bad.stl", c.bytes).c_str(), mesh, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_FALSE(read_harness_mesh((folder / "missing.stl").c_str(), mesh, error));
}

// The same cube stands on both sides of the limit: its normals differ by 90 degrees across an
// edge, so 30 keeps six faces apart and 100 joins them all into one.
TEST(HarnessMesh, FacesGroupAcrossEdgesWhoseNormalsDifferByLessThanTheAngle) {
  struct group_case {
    std::string name;
    test_solid solid;
    double degrees;
    int faces;
  };
  const group_case cases[] = {
      {"cube, a right angle is an edge", cube_solid(), 30, 6},
      {"cube, wider than a right angle", cube_solid(), 100, 1},
      {"stepped block", stepped_block_solid(), 30, 10},
      {"hemisphere: the dome's bands join, the plate's edges do not", hemisphere_plate_solid(24, 6), 20, 4},
  };
  for (const group_case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_mesh mesh;
    // Every triangle starts in face 0, so the grouping can only come from the geometry.
    for (const test_triangle& t : all_triangles(c.solid.faces)) mesh.triangles.push_back({t.a, t.b, t.c, 0});
    group_faces_by_angle(mesh, c.degrees);
    EXPECT_EQ(mesh.face_count, c.faces);
    EXPECT_EQ(mesh.triangles.front().face, 0);
  }
}

TEST(HarnessOptions, FillTheTargetsAndNameWhatIsWrong) {
  // The starting values differ from what the first case parses, so each target shows whether it
  // was written.
  double d = 1.5;
  int n = 2;
  std::string word = "flat";
  bool flag = false, box_given = false;
  double box[2] = {0, 0};
  // Each row binds an option to a variable through a pointer, so the variables must outlive the
  // table. The last two fields are optional: the words allowed, and a flag telling whether the
  // option was given.
  const std::vector<harness_option> options = {
      {"--d", "D", "a number", &d},
      {"--n", "N", "an integer", &n},
      {"--w", "a|b", "a word", &word, {"a", "b"}},
      {"--f", "", "a flag", &flag},
      {"--box", "X Y", "two numbers", std::span<double>(box), {}, &box_given},
  };
  struct parse_case {
    std::vector<std::string> args;
    std::string error;  // a part of it; "" for none
  };
  // The first case also shows that -2.5 and -1 are taken as values despite their dash, and that a
  // bare word such as mesh.stl goes into the list of words. The others break one rule each: a
  // missing value, a wrong type, a word not allowed, too few numbers and an unknown name.
  const parse_case cases[] = {
      {{"mesh.stl", "--d", "-2.5", "--n", "7", "--w", "b", "--f", "--box", "-1", "3e1"}, ""},
      {{"--d"}, "--d: expected D"},
      {{"--d", "x"}, "--d: expected D"},
      {{"--n", "1.5"}, "--n: expected N"},
      {{"--w", "c"}, "'c' is not one of a|b"},
      {{"--box", "1"}, "--box: expected X Y"},
      {{"--q"}, "unknown option --q"},
  };
  for (const parse_case& c : cases) {
    // The first entry stands for the program name, and the arguments follow it as in main. The
    // pointers lead into the strings of the case, which live through the call.
    std::vector<char*> argv = {const_cast<char*>("harness")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    std::vector<std::string> words;
    const std::string error = parse_harness_options(static_cast<int>(argv.size()), argv.data(), options, words);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(words, std::vector<std::string>{"mesh.stl"});
      EXPECT_EQ(d, -2.5);
      EXPECT_EQ(n, 7);
      EXPECT_EQ(word, "b");
      EXPECT_TRUE(flag);
      EXPECT_TRUE(box_given);
      // 3e1 is read as 30, so exponents are accepted.
      EXPECT_EQ(box[1], 30);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  // The usage text shows the current value of a target, so it depends on the cases above: the
  // first set d to -2.5 and the failing ones left it there.
  const std::string usage = harness_usage("harness", "MESH", options);
  EXPECT_NE(usage.find("usage: harness MESH [options]"), std::string::npos);
  EXPECT_NE(usage.find("--d D"), std::string::npos);
  EXPECT_NE(usage.find("a number (-2.5)"), std::string::npos);
}

}  // namespace

// The timing frame opens a level at each "level N" line; further lines of the open level (a
// waterline level's passes) keep it open, and the first other line closes it.
TEST(HarnessTiming, ALevelStaysOpenOverItsPassLines) {
  // Level 1 is closed by the first line of level 2, level 2 by level 3, and level 3 by the
  // ordering line. A second pass line adds no level.
  timing_frame frame;
  for (const char* line : {"level 1 pass 1", "level 1 pass 2", "level 2 pass 1", "level 3 pass 1", "level 3 pass 2",
                           "Ordering Toolpath", "level 4"})
    frame.debug_line(line);
  EXPECT_EQ(frame.level_seconds().size(), 3u) << "level 4 is never closed";
  // A new frame starts without the level 4 still open in the first. Here the lines carry no pass:
  // level 2 closes level 1 and the drill line closes level 2, which makes two.
  timing_frame roughing;
  for (const char* line : {"level 1", "level 2", "Computing Final Drill Points"}) roughing.debug_line(line);
  EXPECT_EQ(roughing.level_seconds().size(), 2u);
}
