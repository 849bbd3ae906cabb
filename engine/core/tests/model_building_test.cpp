/*
 * Checks the text dump of the current grid and the calls that build such a grid. The dump tests
 * set up a test_model, write its grid to a temporary file and split the text into layout and
 * numbers, so that each can be compared by itself. The building tests make the calls by hand:
 * grid, begin, face, triangles, end. Both halves work on globals, namely the current grid, the
 * vertex list of the model being built and the engine parameters, so a test must set or clear what
 * it relies on.
 */
#include "engine/core/model_building.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/model_state.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"

namespace {

// Returns what was written even when the dump answers 0, which lets a test check that a refused
// dump left no text. The answer itself goes to result when that is not null.
std::string dump_current_grid(int* result = nullptr) {
  // tmpfile opens in binary mode, so no translation of line ends can hide a '\r' from the tests.
  std::FILE* stream = std::tmpfile();
  const int r = kez_grid_write_stl(stream);
  if (result != nullptr) *result = r;
  // A stream used for both writing and reading needs a flush or a repositioning between the two,
  // and reading has to start at the beginning.
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) text.append(chunk, n);
  std::fclose(stream);
  return text;
}

// A line split into its layout (numbers replaced by '#') and its numbers.
struct stl_line {
  std::string layout;
  std::vector<double> numbers;
  // The digits as written, kept because the parsed value no longer tells how many decimals there
  // were.
  std::vector<std::string> number_texts;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Replaces every number of the form -?digits.digits by '#'.
stl_line split_line(const std::string& line) {
  stl_line out;
  for (std::size_t k = 0; k < line.size();) {
    // The sign is taken only on trial: if no number follows, the else branch copies the '-' alone
    // and goes on from the next character.
    std::size_t end = k + (line[k] == '-' ? 1 : 0);
    const std::size_t digits = end;
    while (end < line.size() && is_digit(line[end])) ++end;
    // Digits are required on both sides of the point, so integers stay in the layout. "vertex
    // 1.000000 2.000000" becomes "vertex # #", but "endfacet 0 " keeps its face number as text.
    if (end > digits && end < line.size() && line[end] == '.' && end + 1 < line.size() && is_digit(line[end + 1])) {
      ++end;
      while (end < line.size() && is_digit(line[end])) ++end;
      out.number_texts.push_back(line.substr(k, end - k));
      out.numbers.push_back(std::stod(out.number_texts.back()));
      out.layout += '#';
      k = end;
    } else {
      out.layout += line[k++];
    }
  }
  return out;
}

// Six decimals after the point, as "%lf" writes them.
bool six_decimals(const std::string& number) {
  const std::size_t point = number.find('.');
  // For "-0.000000" the size is 9 and the point is at 2, which leaves 9 - 2 - 1 = 6 decimals.
  return point != std::string::npos && number.size() - point - 1 == 6;
}

std::vector<stl_line> split_lines(const std::string& text) {
  std::vector<stl_line> lines;
  std::size_t start = 0;
  // A newline at the very end adds no empty line, because start then equals the size. A last line
  // without one is still taken.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    lines.push_back(split_line(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Two triangles of one face sharing the edge (0, 0, 0) - (10, 10, 0).
std::vector<test_triangle> two_triangles() {
  // Both triangles run counter-clockwise seen from above, which gives them the normal (0, 0, 1).
  return {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {{0, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
}

TEST(StlDump, TwoTriangleModelHasTheEngineLayout) {
  test_model model(two_triangles(), 20);
  const std::string text = dump_current_grid();
  const std::vector<stl_line> lines = split_lines(text);
  const std::vector<std::string> layout = {
      "solid block",       "\tfacet normal # # # ", "\t\touter loop ", "\t\t\tvertex # # # ",
      "\t\t\tvertex # # # ", "\t\t\tvertex # # # ",   "\t\tendloop",     "\tendfacet 0 ",
      "\tfacet normal # # # ", "\t\touter loop ", "\t\t\tvertex # # # ", "\t\t\tvertex # # # ",
      "\t\t\tvertex # # # ", "\t\tendloop",     "\tendfacet 0 ",   "endsolid "};
  // Later checks index lines by fixed numbers, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), layout.size()) << text;
  for (std::size_t k = 0; k < layout.size(); ++k) EXPECT_EQ(lines[k].layout, layout[k]) << "line " << k;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
  for (const stl_line& line : lines)
    for (const std::string& n : line.number_texts) EXPECT_TRUE(six_decimals(n)) << n;

  // Numbers: unit normals up and the corners in winding order (either facet may come first).
  EXPECT_EQ(lines[1].numbers, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(lines[8].numbers, (std::vector<double>{0, 0, 1}));
  std::vector<std::vector<double>> corners;
  for (int k : {3, 4, 5, 10, 11, 12}) corners.push_back(lines[k].numbers);
  const std::vector<std::vector<double>> first = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  const std::vector<std::vector<double>> second = {{0, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const std::vector<std::vector<double>> a(corners.begin(), corners.begin() + 3), b(corners.begin() + 3, corners.end());
  EXPECT_TRUE((a == first && b == second) || (a == second && b == first)) << text;

  EXPECT_EQ(dump_current_grid(), text);  // the done marks were cleared
}

TEST(StlDump, NumbersAreWrittenAsPrintfWritesThemInTheCLocale) {
  // Values that strain the sixth decimal: 2.0000005 lies next to a rounding tie, 2.5e-7 rounds to
  // zero, and -1e-9 rounds to zero but is negative.
  const fm_position a(123.4565, 2.0000005, -1e-9), b(130, 2, 0), c(-1234567.25, 9, 2.5e-7);
  test_model model(std::vector<test_triangle>{{a, b, c}}, 5e5);
  const std::string text = dump_current_grid();
  for (const fm_position& p : {a, b, c}) {
    char line[200];
    // The expected line comes from the C library's own formatting, so how a near tie rounds need
    // not be settled by hand.
    std::snprintf(line, sizeof line, "\t\t\tvertex %lf %lf %lf \n", p.x, p.y, p.z);
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  EXPECT_NE(text.find(" -0.000000 \n"), std::string::npos);  // -1e-9 keeps its sign, as printf gives it
}

TEST(StlDump, FaceNumbersOnlyWithTheSwitchOn) {
  engine_parameters_guard parameters;
  std::vector<test_triangle> first = {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}};
  std::vector<test_triangle> other = {{{20, 0, 0}, {30, 0, 0}, {20, 10, 0}}};
  test_model model({first, other}, 50);
  kez_param_set_int(&kez_params().m_stl, 0);
  const std::string text = dump_current_grid();
  // The same model is dumped again, so the switch has to take effect when writing, not when
  // building.
  kez_param_set_int(&kez_params().m_stl, 1);
  EXPECT_NE(text.find("\tendfacet\n"), std::string::npos);
  // The check above finds a facet line without a number; this one, with its trailing space, shows
  // that no facet line has one.
  EXPECT_EQ(text.find("\tendfacet "), std::string::npos);
  const std::string numbered = dump_current_grid();
  EXPECT_NE(numbered.find("\tendfacet 0 \n"), std::string::npos);
  EXPECT_NE(numbered.find("\tendfacet 1 \n"), std::string::npos);
}

TEST(StlDump, CellsAreWalkedColumnsOuterRowsInner) {
  // One small triangle in each cell of a 2 x 2 grid, each a face of its own.
  std::vector<std::vector<test_triangle>> faces;
  // Face 1 lies to the right of face 0 and face 2 above it, so the two possible walking orders
  // give different face sequences.
  const double cells[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};  // faces 0..3
  for (const auto& c : cells) faces.push_back({{{c[0] + 1, c[1] + 1, 0}, {c[0] + 5, c[1] + 1, 0}, {c[0] + 1, c[1] + 5, 0}}});
  test_model model(faces, 10, 0.5);
  // The expected order holds only with one triangle per cell, so the grid size is settled first.
  ASSERT_EQ(model.grid()->nx, 2);
  ASSERT_EQ(model.grid()->ny, 2);
  const std::string text = dump_current_grid();
  std::vector<int> order;
  // The prefix is ten characters long, a tab and "endfacet ", so the face number starts at index
  // 10.
  for (const stl_line& line : split_lines(text))
    if (line.layout.rfind("\tendfacet ", 0) == 0) order.push_back(std::stoi(line.layout.substr(10)));
  // The column at x 0 gives faces 0 and 2, then the column at x 10 gives 1 and 3. Rows outside
  // would give 0, 1, 2, 3.
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3}));
}

TEST(StlDump, NothingToDumpOrAStreamThatFailsAnswersZero) {
  kez_current_grid = nullptr;
  // Starts at a value other than 0, so the check below cannot pass on an answer that was never
  // stored.
  int result = -1;
  EXPECT_EQ(dump_current_grid(&result), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kez_grid_write_stl(nullptr), 0);
  {
    test_model model(two_triangles(), 20);
    EXPECT_EQ(kez_grid_write_stl(nullptr), 0);
    // Opened for reading only, so every write to it fails although the stream itself is valid.
    std::FILE* read_only = std::fopen("/dev/null", "r");
    ASSERT_NE(read_only, nullptr);
    EXPECT_EQ(kez_grid_write_stl(read_only), 0);
    std::fclose(read_only);
  }
  // The grid is gone: the dump has nothing to read.
  EXPECT_EQ(dump_current_grid(&result), "");
  EXPECT_EQ(result, 0);
}

TEST(ModelBuilding, TriangleCornersAreScaledInPlace) {
  engine_parameters_guard parameters;
  fm_grid* grid = nullptr;
  ASSERT_EQ(kez_grid_init(kez_box(fm_position(10, 10, 0), fm_position(0, 0, 0)), 5, &grid), 1);
  // The second argument arrives in the import parameter, as the next check shows.
  ASSERT_EQ(kez_model_begin(0, 1), 1);
  EXPECT_EQ(kez_param_get_flag(kez_params().import), 1);
  kez_param_set_int(&kez_params().import, 0);
  ASSERT_EQ(kez_model_add_face(0, grid), 1);
  fm_position a(0.001, 0.002, 0), b(0.005, 0.002, 0), c(0.001, 0.006, 0.001);
  // The corners are passed by pointer and multiplied where they stand: 0.001 * 1000 = 1. The
  // caller's points are changed for good, so passing them a second time would scale them again.
  EXPECT_EQ(kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 1000.0), 1);
  EXPECT_DOUBLE_EQ(a.x, 1.0);
  EXPECT_DOUBLE_EQ(a.y, 2.0);
  EXPECT_DOUBLE_EQ(c.z, 1.0);
  EXPECT_EQ(grid->face_at(0)->facet_count(), 1);
  // Ending the model lets go of the vertex list and makes this grid the current one.
  EXPECT_EQ(kez_model_end(grid), 1);
  EXPECT_EQ(model_vertex_list, nullptr);
  EXPECT_EQ(kez_current_grid, grid);
  // Deleting the current grid also resets the global pointer, so a later dump finds no grid
  // instead of a freed one.
  delete grid;
  EXPECT_EQ(kez_current_grid, nullptr);
}

TEST(ModelBuilding, RefusedTrianglesAddAndChangeNothing) {
  fm_grid* grid = nullptr;
  ASSERT_EQ(kez_grid_init(kez_box(fm_position(10, 10, 0), fm_position(0, 0, 0)), 5, &grid), 1);
  // A NaN compares false with every number, so a check that only rejects values too small or too
  // large would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  fm_position a(1, 1, 0), b(4, 1, 0), c(1, 4, 0);
  // Clears whatever list an earlier test may have left, so that the next call really runs without
  // one.
  drop_model_vertex_list();
  EXPECT_EQ(kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 2.0), 0);  // before kez_model_begin
  kez_model_begin(0, 0);
  EXPECT_EQ(kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 2.0), 0);  // no face yet
  EXPECT_EQ(kez_model_add_face(0, nullptr), 0);
  kez_model_add_face(0, grid);
  struct refused_case {
    fm_grid* grid;
    int face;
    double scale;
    double corner_x;
  };
  // Each row spoils one argument of an otherwise valid call: no grid, a face below 0, a face one
  // past the only one, a far larger face number, a NaN scale, a NaN corner.
  const refused_case cases[] = {
      {nullptr, 0, 2.0, 1}, {grid, -1, 2.0, 1}, {grid, 1, 2.0, 1}, {grid, 65535, 2.0, 1},
      {grid, 0, nan, 1},    {grid, 0, 2.0, nan},
  };
  for (const auto& r : cases) {
    fm_position p(r.corner_x, 1, 0), q(4, 1, 0), s(1, 4, 0);
    EXPECT_EQ(kez_model_add_triangle(r.grid, r.face, &p, &q, &s, nullptr, r.scale), 0) << r.face;
    // Had the scale of 2 been applied before the refusal, this would be 8. The arguments must
    // therefore be checked before any corner is touched.
    EXPECT_EQ(q.x, 4.0);
  }
  EXPECT_EQ(a.x, 1.0);
  // Refused corners must not stay behind in the shared list, where no facet would use them.
  EXPECT_EQ(model_vertex_list->count, 0);
  EXPECT_EQ(grid->face_at(0)->facet_count(), 0);
  EXPECT_EQ(kez_model_end(nullptr), 0);
  delete grid;
  EXPECT_EQ(model_vertex_list, nullptr);  // never finished: the destructor frees the list
}

TEST(ModelBuilding, SecondBeginStartsANewVertexList) {
  fm_grid* grid = nullptr;
  ASSERT_EQ(kez_grid_init(kez_box(fm_position(10, 10, 0), fm_position(0, 0, 0)), 5, &grid), 1);
  kez_model_begin(0, 0);
  kez_model_add_face(0, grid);
  fm_position a(1, 1, 0), b(4, 1, 0), c(1, 4, 0);
  ASSERT_EQ(kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 1.0), 1);
  // Three different corners make three entries, so the 0 after the second begin shows a fresh
  // list.
  ASSERT_EQ(model_vertex_list->count, 3);
  // The earlier list is freed (the sanitizer build would report it lost otherwise).
  kez_model_begin(0, 0);
  EXPECT_EQ(model_vertex_list->count, 0);
  // This model is not ended, so the list is let go by hand before the grid is deleted.
  drop_model_vertex_list();
  delete grid;
}

}  // namespace
