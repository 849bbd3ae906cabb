/*
 * Decodes numbers and text from a byte string at given offsets, whatever the byte order of the
 * machine running the tests. The signed and float readers reinterpret the bits that the unsigned
 * assembly yields. The number readers check no bounds, so the whole field must lie inside the
 * string.
 */
#include "postproc/tests/support/stored_bytes.hpp"

#include <bit>

namespace post::test {

uint16_t stored_u16(const std::string& bytes, size_t offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

int16_t stored_i16(const std::string& bytes, size_t offset) { return static_cast<int16_t>(stored_u16(bytes, offset)); }

int32_t stored_i32(const std::string& bytes, size_t offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
  // Widened to unsigned first, as a high byte of 0x80 or more shifted by 24 does not fit an int.
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

float stored_f32(const std::string& bytes, size_t offset) {
  return std::bit_cast<float>(static_cast<uint32_t>(stored_i32(bytes, offset)));
}

std::string stored_text(const std::string& bytes, size_t offset, size_t size) {
  const std::string field = bytes.substr(offset, size);
  // Without a NUL, find gives npos and the whole field is kept.
  return field.substr(0, field.find('\0'));
}

}  // namespace post::test
