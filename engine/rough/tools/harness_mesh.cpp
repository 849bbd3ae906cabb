/*
 * Loads an STL mesh, sorts its triangles into faces and builds an engine grid from them. Reading
 * takes an ASCII file's faces from its endfacet lines and puts a binary file's triangles all on
 * face 0; grouping by angle replaces either with faces found from the shape. Both ways of
 * numbering run from 0 without gaps and stay below face_count, which the model building relies on
 * when it adds the faces before the triangles that refer to them.
 */
#include "engine/rough/tools/harness_mesh.hpp"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/core/model_building.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"

namespace {

// The word after each "endfacet" of an ASCII file as a number, 0 where it is none.
class endfacet_numbers {
 public:
  explicit endfacet_numbers(std::string_view text) : text_(text) {}
  std::vector<double> all() {
    std::vector<double> numbers;
    std::string_view word;
    while (next(word))
      if (same_word(word, "endfacet")) numbers.push_back(number_after());
    return numbers;
  }

 private:
  static bool separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool same_word(std::string_view a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
  }
  bool next(std::string_view& word) {
    while (pos_ < text_.size() && separator(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !separator(text_[pos_])) ++pos_;
    word = text_.substr(start, pos_ - start);
    return true;
  }
  // Takes the next word only when all of it is a number: after endfacet, 12 gives 12, while 12a or
  // facet gives 0 and is put back to be read as an ordinary word. Without that, an endfacet right
  // behind another would be swallowed and not counted.
  double number_after() {
    const std::size_t saved = pos_;
    std::string_view word;
    double value = 0.0;
    if (next(word)) {
      const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
      if (ec == std::errc() && p == word.data() + word.size()) return value;
    }
    pos_ = saved;
    return 0.0;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Face numbers 0, 1, ... in ascending order of the file's numbers.
void renumber_faces(harness_mesh& mesh, const std::vector<double>& numbers) {
  // The map sorts the numbers and drops duplicates: 7, 3, 7 makes 3 face 0 and 7 face 1, so the
  // triangles get faces 1, 0, 1 and face_count is 2. A file without numbers yields only zeros and
  // ends up as one face.
  std::map<double, int> order;
  for (double n : numbers) order.emplace(n, 0);
  int next = 0;
  for (auto& entry : order) entry.second = next++;
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) mesh.triangles[i].face = order[numbers[i]];
  mesh.face_count = std::max(1, next);
}

// An ASCII file's faces; false when its endfacet lines do not match its facets.
bool read_ascii_faces(const std::string& path, harness_mesh& mesh, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<double> numbers = endfacet_numbers(text).all();
  // Numbers are matched to triangles by position, so a differing count would shift faces or read
  // past the end.
  if (numbers.size() != mesh.triangles.size()) {
    error = std::to_string(numbers.size()) + " endfacet lines for " + std::to_string(mesh.triangles.size()) + " facets";
    return false;
  }
  renumber_faces(mesh, numbers);
  return true;
}

// Binary when the size matches the count in the header, as the triangle reader decides.
bool binary_size(const std::string& path, std::size_t triangles) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<std::size_t>(in.tellg()) == 84 + 50 * triangles;
}

kez_vector normal_of(const harness_triangle& t) {
  const kez_vector u(t.a, t.b), v(t.a, t.c);
  return kez_vector(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

double angle_between(const kez_vector& a, const kez_vector& b) {
  const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  // A triangle without area counts as parallel to everything, so it joins its neighbours at any
  // positive limit.
  if (la == 0.0 || lb == 0.0) return 0.0;
  // Rounding can push the quotient just past 1, where acos would give NaN.
  const double c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb), -1.0, 1.0);
  return std::acos(c) * 180.0 / std::numbers::pi;
}

using corner_key = std::tuple<double, double, double>;
corner_key key(const fm_position& p) { return {p.x, p.y, p.z}; }

// Shortens the path on the way up: in the chain 3, 2, 1, 0 a search from 3 links 3 to 1 and ends
// at 0.
int root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

bool read_harness_mesh(const char* path, harness_mesh& mesh, std::string& error) {
  mesh = harness_mesh();
  std::vector<test_triangle> triangles;
  if (!read_stl_triangles(path, triangles, error)) return false;
  for (const test_triangle& t : triangles) mesh.triangles.push_back({t.a, t.b, t.c, 0});
  mesh.ascii = !binary_size(path, triangles.size());
  return !mesh.ascii || read_ascii_faces(path, mesh, error);
}

void group_faces_by_angle(harness_mesh& mesh, double degrees) {
  const int n = static_cast<int>(mesh.triangles.size());
  std::vector<int> parent(n);
  for (int i = 0; i < n; ++i) parent[i] = i;
  std::vector<kez_vector> normals;
  for (const harness_triangle& t : mesh.triangles) normals.push_back(normal_of(t));
  // The first triangle seen on each edge, by its two corners in either order.
  std::map<std::pair<corner_key, corner_key>, int> edges;
  for (int i = 0; i < n; ++i) {
    const harness_triangle& t = mesh.triangles[i];
    const fm_position* corners[3] = {&t.a, &t.b, &t.c};
    for (int e = 0; e < 3; ++e) {
      corner_key p = key(*corners[e]), q = key(*corners[(e + 1) % 3]);
      // Neighbours usually run along their shared edge in opposite directions, so the corners are
      // sorted to give one key. Coordinates must match exactly for an edge to be shared.
      if (q < p) std::swap(p, q);
      const auto [it, fresh] = edges.emplace(std::make_pair(p, q), i);
      // An angle equal to the limit does not join. Joining is passed along: with a limit of 30,
      // triangles in a row at 0, 20 and 40 degrees become one face. A third triangle on an edge is
      // compared with the first one only.
      if (fresh || angle_between(normals[it->second], normals[i]) >= degrees) continue;
      parent[root(parent, i)] = root(parent, it->second);
    }
  }
  std::map<int, int> numbers;
  for (int i = 0; i < n; ++i) {
    // Faces are numbered as their first triangle comes up: roots 4, 4, 2 give 0, 0, 1.
    const auto [it, fresh] = numbers.emplace(root(parent, i), static_cast<int>(numbers.size()));
    mesh.triangles[i].face = it->second;
  }
  mesh.face_count = std::max(1, static_cast<int>(numbers.size()));
}

std::vector<test_triangle> harness_test_triangles(const harness_mesh& mesh) {
  std::vector<test_triangle> out;
  for (const harness_triangle& t : mesh.triangles) out.push_back({t.a, t.b, t.c});
  return out;
}

kez_box harness_mesh_box(const harness_mesh& mesh) {
  if (mesh.triangles.empty()) return kez_box();
  // Starting from a real corner keeps the origin out of the box when the mesh lies away from it.
  kez_box box(mesh.triangles[0].a, mesh.triangles[0].a);
  for (const harness_triangle& t : mesh.triangles)
    for (const fm_position& p : {t.a, t.b, t.c}) {
      box.min_x = std::min(box.min_x, p.x), box.max_x = std::max(box.max_x, p.x);
      box.min_y = std::min(box.min_y, p.y), box.max_y = std::max(box.max_y, p.y);
      box.min_z = std::min(box.min_z, p.z), box.max_z = std::max(box.max_z, p.z);
    }
  return box;
}

fm_grid* build_harness_model(harness_mesh& mesh, double cell_size, int* added) {
  *added = 0;
  fm_grid* grid = nullptr;
  // When the grid cannot be made, the caller gets null with added already at 0, and no model is
  // begun.
  if (kez_grid_init(harness_mesh_box(mesh), cell_size, &grid) == 0) return nullptr;
  kez_model_begin(0, 0);
  for (int f = 0; f < mesh.face_count; ++f) kez_model_add_face(f, grid);
  for (harness_triangle& t : mesh.triangles) *added += kez_model_add_triangle(grid, t.face, &t.a, &t.b, &t.c, nullptr, 1.0);
  kez_model_end(grid);
  return grid;
}
