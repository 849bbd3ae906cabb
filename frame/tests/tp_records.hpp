#pragma once
// Test helper: the records of a toolpath file decoded from its bytes at their offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace frame_test {

struct TpDecoded {
  int type, tool;
  double x, y, z;
  bool operator==(const TpDecoded&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TpDecoded& d) {
  return out << "{" << d.type << ", " << d.tool << ", " << d.x << ", " << d.y << ", " << d.z << "}";
}

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline double le_double_at(const std::string& bytes, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | uint8_t(bytes[at + size_t(i)]);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Every 32-byte record; the bytes all records hold alike (255, 255, int32 0, and 255 as the
// tool byte of every record but a tool change) are checked on the way.
inline std::vector<TpDecoded> decode_tp(const std::string& bytes) {
  EXPECT_EQ(bytes.size() % 32, 0u);
  std::vector<TpDecoded> records;
  for (size_t at = 0; at + 32 <= bytes.size(); at += 32) {
    EXPECT_EQ(uint8_t(bytes[at + 2]), 255);
    EXPECT_EQ(uint8_t(bytes[at + 3]), 255);
    EXPECT_EQ(bytes.substr(at + 4, 4), std::string(4, '\0'));
    const int type = uint8_t(bytes[at]), tool = uint8_t(bytes[at + 1]);
    if (type != 10) {
      EXPECT_EQ(tool, 255);
    }
    records.push_back(
        {type, tool, le_double_at(bytes, at + 8), le_double_at(bytes, at + 16), le_double_at(bytes, at + 24)});
  }
  return records;
}

}  // namespace frame_test
