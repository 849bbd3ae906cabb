/*
 * Builds small solids and STL files through the kernel's C-style calls and checks facets, boxes,
 * attributes and error codes. Faceting reports through callbacks, which write into one file-wide
 * record that the tests then compare with expected counts and heights. The first fixture resets
 * kernel and record, swaps in the three callbacks and restores the earlier table afterwards. The
 * second writes files to a scratch folder and judges the reader by the resulting box or by the
 * text of its error.
 */
#include "platform/kernel/solid_kernel.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/tests/support/scratch_folder.hpp"
#include "platform/kernel/mesh.hpp"

namespace {

// What the output callbacks saw.
struct Seen {
  // Segment type and key in opening order. The body comes first, which the attribute test relies
  // on when it takes index 1.
  std::vector<std::pair<int, uint32_t>> opened;
  std::vector<int> triangles_per_face;
  double max_z = -1e300;
  int fail_face = 0;  // the n-th face's open segment answers -1011
} seen;

// The vertices lie in g as x, y, z triples, so c * 3 + 2 picks the z values at 2, 5 and 8.
void on_output(const int* info, const double* g, int* error) {
  *error = 0;
  if (info[1] != kernel_primitive_triangle) return;
  // The triangle counts for the face opened last. A face segment must come first, because back()
  // on an empty vector is undefined.
  ++seen.triangles_per_face.back();
  for (int c = 0; c < 3; ++c) seen.max_z = std::max(seen.max_z, g[c * 3 + 2]);
}
void on_open(int type, uint32_t key, int* error) {
  *error = 0;
  seen.opened.push_back({type, key});
  if (type != kernel_segment_face) return;
  // The entry is added before the failure check, so a refused face is counted too, with 0
  // triangles.
  seen.triangles_per_face.push_back(0);
  if (seen.fail_face && int(seen.triangles_per_face.size()) == seen.fail_face) *error = -1011;
}
void on_close(int, uint32_t, int* error) { *error = 0; }

class Kernel : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel_reset();
    seen = Seen{};
    KernelGoTable table;
    ASSERT_EQ(kernel_get_go_table(&table), 0);
    // Copied before the three entries are replaced, so TearDown puts back the table as it was.
    saved_ = table;
    table.entries[kernel_go_output_segment] = reinterpret_cast<void*>(&on_output);
    table.entries[kernel_go_open_segment] = reinterpret_cast<void*>(&on_open);
    table.entries[kernel_go_close_segment] = reinterpret_cast<void*>(&on_close);
    ASSERT_EQ(kernel_set_go_table(&table), 0);
  }
  void TearDown() override { kernel_set_go_table(&saved_); }

  // Facets one solid and returns the error reported through the out parameter. Both tolerances
  // travel as a single option: its tag names a list holding the chord first and the angle second.
  // The triangle count is handed over even when an error is returned.
  int facet(uint32_t solid, double chord, double angle, int* count = nullptr) {
    const double values[2] = {chord, angle};
    const int codes[1] = {facet_option_chord};
    const uint32_t tags[1] = {kernel_make_double_list(2, values)};
    int out = 0, error = 0;
    kernel_render_facets(1, codes, tags, solid, &out, &error);
    if (count) *count = out;
    return error;
  }
  KernelGoTable saved_;
};

TEST_F(Kernel, BoxFacetsFaceByFace) {
  const double lo[3] = {0, 0, 0}, hi[3] = {0.02, 0.01, 0.005};
  const uint32_t box = kernel_make_box(lo, hi);
  int count = 0;
  ASSERT_EQ(facet(box, 1e-5, 0.1, &count), 0);
  // Six faces of two triangles each.
  EXPECT_EQ(count, 12);
  EXPECT_EQ(seen.opened.front().first, kernel_segment_body);
  EXPECT_EQ(seen.triangles_per_face, std::vector<int>(6, 2));
  EXPECT_DOUBLE_EQ(seen.max_z, 0.005);
  double b[6];
  // Starts non-zero, so the 0 expected below shows that the call wrote it.
  int error = 1;
  ASSERT_EQ(kernel_solid_box(box, b, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(b[0], 0);
  // The box holds the low corner and then the high corner, so index 4 is the largest y.
  EXPECT_DOUBLE_EQ(b[4], 0.01);
  int valid = 0;
  EXPECT_EQ(kernel_check_solid(box, 1, &valid, 0), 0);
  EXPECT_EQ(valid, 1);
}

TEST_F(Kernel, CurvedFacesFollowTheChordTolerance) {
  const double base[3] = {0, 0, 0};
  const uint32_t cylinder = kernel_make_cylinder(base, 0.01, 0.02);
  int coarse = 0, fine = 0;
  // Both runs pass the same angle, 0, so only the chord tolerance can account for the difference
  // in count.
  ASSERT_EQ(facet(cylinder, 1e-4, 0, &coarse), 0);
  ASSERT_EQ(facet(cylinder, 1e-6, 0, &fine), 0);
  EXPECT_GT(fine, coarse);
  // Every chord stays within the tolerance: n segments of radius r stray r(1 - cos(pi/n)).
  const int n = kernel::circle_segments(0.01, 1e-5, 0);
  // With these numbers cos(pi/n) must be at least 0.999, which takes 71 segments or more. The
  // check does not limit how many more are used.
  EXPECT_LE(0.01 * (1 - std::cos(std::numbers::pi / n)), 1e-5);
  // A chord tolerance of 1 is far above the 0.02 diameter and cannot bind, so the angle decides:
  // 12.57 rounds up to 13.
  EXPECT_GE(kernel::circle_segments(0.01, 1, 0.5), 13);  // the angle limit: 2 pi / 0.5
  const double centre[3] = {0, 0, 0.01};
  const uint32_t sphere = kernel_make_sphere_on_plate(centre, 0.01);
  // Drops what the two cylinder runs recorded; otherwise their faces would be counted with the
  // sphere's.
  seen = Seen{};
  ASSERT_EQ(facet(sphere, 1e-5, 0.1), 0);
  EXPECT_EQ(seen.triangles_per_face.size(), 7u);  // six plate faces and the dome
  // The top of the dome is the centre height plus the radius, 0.01 + 0.01.
  EXPECT_NEAR(seen.max_z, 0.02, 1e-12);
}

TEST_F(Kernel, FailingFaceCallbackStopsFaceting) {
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const uint32_t box = kernel_make_box(lo, hi);
  seen.fail_face = 3;
  int count = 0;
  EXPECT_EQ(facet(box, 0.01, 0.1, &count), -1011);
  // Faces one and two delivered two triangles each; the third was refused on opening and added
  // none.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(seen.triangles_per_face.size(), 3u);
}

TEST_F(Kernel, InjectedErrorsAndUnknownSolids) {
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const uint32_t box = kernel_make_box(lo, hi);
  // The last argument picks the call that fails, here the second. The failure is used up by it, so
  // the third call succeeds again.
  kernel_fail_call("kernel_render_facets", 77, 2);
  EXPECT_EQ(facet(box, 0.01, 0.1), 0);
  EXPECT_EQ(facet(box, 0.01, 0.1), 77);
  EXPECT_EQ(facet(box, 0.01, 0.1), 0);
  double b[6];
  int error = 0;
  EXPECT_NE(kernel_solid_box(999, b, &error), 0);
  EXPECT_NE(error, 0);
  // Starts at 1, so the 0 expected below proves that the failing check still writes its answer.
  int valid = 1;
  EXPECT_NE(kernel_check_solid(999, 1, &valid, 0), 0);
  EXPECT_EQ(valid, 0);
}

TEST_F(Kernel, AttributesOnFaces) {
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const uint32_t box = kernel_make_box(lo, hi);
  // Run only for its callbacks, which are how the test learns the key of a face.
  facet(box, 0.01, 0.1);
  const uint32_t face = seen.opened[1].second;
  uint32_t attribute = 0;
  // The answer 3 means that no such attribute exists; it returns at the end once the attribute is
  // deleted.
  EXPECT_EQ(kernel_find_attribute(box, 5, &attribute), 3);
  ASSERT_EQ(kernel_add_attribute(face, 5, &attribute), 0);
  uint32_t found = 0;
  // The attribute sits on a face but is looked up from the box, so the search has to reach the
  // faces of the solid.
  ASSERT_EQ(kernel_find_attribute(box, 5, &found), 0);
  EXPECT_EQ(found, attribute);
  int out = 0;
  EXPECT_EQ(kernel_delete_attribute(found, 0, 1, &out), 0);
  EXPECT_EQ(kernel_find_attribute(box, 5, &found), 3);
}

class StlFile : public ::testing::Test {
 protected:
  void SetUp() override { kernel_reset(); }
  std::string write(const std::string& name, const std::string& bytes) { return folder_.file(name, bytes); }
  // Builds a binary STL with `count` facets while the count field says `declared`; unequal values
  // give a file that ends too early. The size is 80 + 4 + 50 * count bytes, so three facets take
  // 234.
  static std::string binary(uint32_t count, uint32_t declared) {
    std::string b(80, 's');  // a header that even starts with "solid"
    for (int i = 0; i < 4; ++i) b += char(declared >> (8 * i));
    for (uint32_t f = 0; f < count; ++f) {
      // The normal comes first, then three corners. Only the last corner leaves z = 0, rising to
      // f, so the highest z is count - 1.
      const float v[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, float(f)};
      for (float x : v) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        for (int i = 0; i < 4; ++i) b += char(bits >> (8 * i));
      }
      // Each binary facet ends with a two-byte attribute field, which completes its 50 bytes.
      b += std::string(2, '\0');
    }
    return b;
  }
  ScratchFolder folder_;
  // Must stay below folder_: members are initialised in declaration order, and this one reads the
  // folder's path.
  const std::string dir_ = folder_.path;
};

TEST_F(StlFile, ReadsAsciiAndBinary) {
  const std::string ascii =
      "solid part\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n   vertex 0 10 5\n"
      "  endloop\n endfacet\nendsolid part\n";
  std::string error;
  // The second argument scales the coordinates, so the highest z of 5 becomes 0.005.
  const uint32_t a = kernel_read_stl(write("a.stl", ascii), 0.001, &error);
  ASSERT_NE(a, 0u) << error;
  double b[6];
  int e = 0;
  ASSERT_EQ(kernel_solid_box(a, b, &e), 0);
  EXPECT_DOUBLE_EQ(b[5], 0.005);
  const uint32_t bin = kernel_read_stl(write("b.stl", binary(3, 3)), 1.0, &error);
  ASSERT_NE(bin, 0u) << error;
  ASSERT_EQ(kernel_solid_box(bin, b, &e), 0);
  EXPECT_DOUBLE_EQ(b[5], 2.0);
}

TEST_F(StlFile, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0\n", "line 4"},
      {"solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n  endloop\n endfacet\nendsolid\n", "line 6"},
      {"solid x\n facet normal 0 0 1\n", "ends inside"},
      {"solid x\nendsolid x\n", "no facets"},
      {"solid x\n bogus\n", "unknown keyword"},
      {binary(2, 3), "2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(kernel_read_stl(write("bad.stl", c.bytes), 1.0, &error), 0u) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(kernel_read_stl(dir_ + "/none.stl", 1.0, &error), 0u);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
