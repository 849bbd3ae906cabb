/*
 * Loads triangles from an STL file and writes them back in the binary form. The reader takes the
 * whole file into memory and tries the binary layout first, accepting it on an exact size match.
 * Only after that does it look for the ASCII keyword, so a binary file whose header happens to
 * start with "solid" still reads as binary. Numbers pass through little-endian byte helpers shared
 * by both directions. Stored normals are skipped on reading and worked out from the corner order
 * on writing.
 */
#include "engine/core/tests/support/stl_triangles.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

// Each byte is widened before its shift, because an unsigned char promotes to int and a top byte
// of 128 or more shifted by 24 would not fit. Bytes 01 02 00 00 give 513.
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

void put_u32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// Narrows to float first, so a coordinate such as 0.1 comes back from the file slightly changed.
void put_f32(std::string& out, double v) {
  const float f = static_cast<float>(v);
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  put_u32(out, bits);
}

bool read_binary(const std::vector<unsigned char>& data, std::vector<test_triangle>& out) {
  if (data.size() < 84) return false;
  // Held in 64 bits so that 50 * n cannot wrap for any 32-bit count. Two facets need exactly 184
  // bytes, and checking this before the reserve keeps a meaningless count from asking for memory.
  const std::uint64_t n = read_u32(data.data() + 80);
  if (data.size() != 84 + 50 * n) return false;
  out.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    const unsigned char* r = data.data() + 84 + 50 * i + 12;  // after the normal
    test_triangle t;
    t.a.set(read_f32(r), read_f32(r + 4), read_f32(r + 8));
    t.b.set(read_f32(r + 12), read_f32(r + 16), read_f32(r + 20));
    t.c.set(read_f32(r + 24), read_f32(r + 28), read_f32(r + 32));
    out.push_back(t);
  }
  return true;
}

bool read_ascii(const std::vector<unsigned char>& data, std::vector<test_triangle>& out, std::string& error) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  std::vector<fm_position> corners;
  std::size_t pos = 0;
  // Only the word "vertex" and the three numbers after it matter; facet, normal and loop lines are
  // passed over.
  while ((pos = text.find("vertex", pos)) != std::string_view::npos) {
    pos += 6;
    double v[3];
    for (double& c : v) {
      while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
      const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), c);
      if (ec != std::errc()) {
        error = "bad vertex number at byte " + std::to_string(pos);
        return false;
      }
      pos = static_cast<std::size_t>(end - text.data());
    }
    corners.emplace_back(v[0], v[1], v[2]);
  }
  // Triangles are appended only once every corner has parsed, so a failure leaves out as it was.
  if (corners.size() % 3 != 0) {
    error = "vertex count not a multiple of three";
    return false;
  }
  for (std::size_t i = 0; i < corners.size(); i += 3) out.push_back({corners[i], corners[i + 1], corners[i + 2]});
  return true;
}

}  // namespace

bool read_stl_triangles(const std::string& path, std::vector<test_triangle>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return false;
  }
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A refused binary read has added nothing to out, so the ASCII attempt starts from the same
  // list.
  if (read_binary(data, out)) return true;
  if (data.size() >= 5 && std::memcmp(data.data(), "solid", 5) == 0) return read_ascii(data, out, error);
  error = "neither binary STL (size does not match the count) nor ASCII STL";
  return false;
}

bool write_binary_stl(const std::string& path, const std::vector<test_triangle>& triangles) {
  std::string bytes(80, ' ');
  put_u32(bytes, static_cast<std::uint32_t>(triangles.size()));
  for (const test_triangle& t : triangles) {
    const double ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
    const double vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle without area has a zero cross product and gets a zero normal instead of a
    // division by zero.
    for (double c : {nx, ny, nz}) put_f32(bytes, len > 0 ? c / len : 0.0);
    for (const fm_position& p : {t.a, t.b, t.c})
      for (double c : {p.x, p.y, p.z}) put_f32(bytes, c);
    bytes.append(2, '\0');
  }
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
