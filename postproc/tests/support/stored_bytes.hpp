#pragma once
// A stored file read back field by field at its offsets: little-endian numbers and text fields.
#include <cstddef>
#include <cstdint>
#include <string>

namespace post::test {

int16_t stored_i16(const std::string& bytes, size_t offset);
uint16_t stored_u16(const std::string& bytes, size_t offset);
int32_t stored_i32(const std::string& bytes, size_t offset);
float stored_f32(const std::string& bytes, size_t offset);
// The text of a field of `size` bytes: up to its first NUL, or the whole field.
std::string stored_text(const std::string& bytes, size_t offset, size_t size);

}  // namespace post::test
