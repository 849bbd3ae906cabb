#include "engine/rough/tools/harness_mesh.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string_view>
#include <utility>

#include "engine/core/model_building.hpp"

namespace {

std::uint32_t read_u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double read_f32(const unsigned char* p) {
  const std::uint32_t bits = read_u32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool read_binary(const std::vector<unsigned char>& data, harness_mesh& mesh) {
  if (data.size() < 84) return false;
  const std::uint64_t n = read_u32(data.data() + 80);
  if (data.size() != 84 + 50 * n) return false;
  mesh.triangles.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    const unsigned char* r = data.data() + 84 + 50 * i + 12;  // after the normal
    harness_triangle t;
    t.a.set(read_f32(r), read_f32(r + 4), read_f32(r + 8));
    t.b.set(read_f32(r + 12), read_f32(r + 16), read_f32(r + 20));
    t.c.set(read_f32(r + 24), read_f32(r + 28), read_f32(r + 32));
    mesh.triangles.push_back(t);
  }
  mesh.ascii = false;
  mesh.face_count = 1;
  return true;
}

// Words of an ASCII file, compared without case.
class ascii_words {
 public:
  explicit ascii_words(std::string_view text) : text_(text) {}
  bool next(std::string_view& word) {
    while (pos_ < text_.size() && std::strchr(" \t\r\n", text_[pos_]) != nullptr) ++pos_;
    if (pos_ >= text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::strchr(" \t\r\n", text_[pos_]) == nullptr) ++pos_;
    word = text_.substr(start, pos_ - start);
    return true;
  }
  // The next word as a number; the position stays when it is none.
  bool number(double& out) {
    const std::size_t saved = pos_;
    std::string_view word;
    if (next(word)) {
      const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
      if (ec == std::errc() && p == word.data() + word.size()) return true;
    }
    pos_ = saved;
    return false;
  }
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool same_word(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// Face numbers 0, 1, ... in ascending order of the file's numbers.
void renumber_faces(harness_mesh& mesh, const std::vector<double>& numbers) {
  std::map<double, int> order;
  for (double n : numbers) order.emplace(n, 0);
  int next = 0;
  for (auto& entry : order) entry.second = next++;
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) mesh.triangles[i].face = order[numbers[i]];
  mesh.face_count = std::max(1, next);
}

bool read_ascii(const std::vector<unsigned char>& data, harness_mesh& mesh, std::string& error) {
  ascii_words words(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  std::vector<fm_position> corners;
  std::vector<double> numbers;
  std::string_view word;
  while (words.next(word)) {
    if (same_word(word, "vertex")) {
      double v[3];
      for (double& c : v)
        if (!words.number(c)) {
          error = "bad vertex number near byte " + std::to_string(words.position());
          return false;
        }
      corners.emplace_back(v[0], v[1], v[2]);
    } else if (same_word(word, "endfacet")) {
      if (corners.size() != 3 * (mesh.triangles.size() + 1)) {
        error = "a facet without three vertices near byte " + std::to_string(words.position());
        return false;
      }
      double number = 0.0;
      if (!words.number(number)) number = 0.0;
      const std::size_t k = corners.size() - 3;
      mesh.triangles.push_back({corners[k], corners[k + 1], corners[k + 2], 0});
      numbers.push_back(number);
    }
  }
  mesh.ascii = true;
  renumber_faces(mesh, numbers);
  return true;
}

kez_vector normal_of(const harness_triangle& t) {
  const kez_vector u(t.a, t.b), v(t.a, t.c);
  return kez_vector(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

double angle_between(const kez_vector& a, const kez_vector& b) {
  const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (la == 0.0 || lb == 0.0) return 0.0;
  const double c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb), -1.0, 1.0);
  return std::acos(c) * 180.0 / std::numbers::pi;
}

using corner_key = std::tuple<double, double, double>;
corner_key key(const fm_position& p) { return {p.x, p.y, p.z}; }

int root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

bool read_harness_mesh(const char* path, harness_mesh& mesh, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  mesh = harness_mesh();
  if (read_binary(data, mesh)) return true;
  if (data.size() >= 5 && std::memcmp(data.data(), "solid", 5) == 0) return read_ascii(data, mesh, error);
  error = "neither binary STL (the size does not match the count) nor ASCII STL";
  return false;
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
      if (q < p) std::swap(p, q);
      const auto [it, fresh] = edges.emplace(std::make_pair(p, q), i);
      if (fresh || angle_between(normals[it->second], normals[i]) >= degrees) continue;
      parent[root(parent, i)] = root(parent, it->second);
    }
  }
  std::map<int, int> numbers;
  for (int i = 0; i < n; ++i) {
    const auto [it, fresh] = numbers.emplace(root(parent, i), static_cast<int>(numbers.size()));
    mesh.triangles[i].face = it->second;
  }
  mesh.face_count = std::max(1, static_cast<int>(numbers.size()));
}

kez_box harness_mesh_box(const harness_mesh& mesh) {
  if (mesh.triangles.empty()) return kez_box();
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
  if (kez_grid_init(harness_mesh_box(mesh), cell_size, &grid) == 0) return nullptr;
  kez_model_begin(0, 0);
  for (int f = 0; f < mesh.face_count; ++f) kez_model_add_face(f, grid);
  for (harness_triangle& t : mesh.triangles) *added += kez_model_add_triangle(grid, t.face, &t.a, &t.b, &t.c, nullptr, 1.0);
  kez_model_end(grid);
  return grid;
}
