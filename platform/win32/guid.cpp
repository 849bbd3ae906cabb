/*
 * Converts ids between their fields, braced text and sixteen stored bytes. Text shows the first
 * three fields as numbers, highest digit first, whereas the stored bytes hold them lowest byte
 * first; the last eight bytes keep their order in both. Parsing fills a local id and returns it
 * after all digits have been checked, so no half-read id gets out.
 */
#include "platform/win32/guid.hpp"

#include <cstdio>

namespace platform {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `count` hexadecimal digits at `at`; false when one is not a digit.
bool hex_value(std::string_view text, size_t at, size_t count, uint64_t& value) {
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    const int d = hex_digit(text[at + i]);
    if (d < 0) return false;
    value = value << 4 | uint64_t(d);
  }
  return true;
}

}  // namespace

std::string Guid::text() const {
  // Room for 38 characters and the closing zero.
  char out[39];
  std::snprintf(out, sizeof out, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(data1), unsigned(data2),
                unsigned(data3), data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return out;
}

std::optional<Guid> Guid::parse(std::string_view text) {
  // The length is tested first, which keeps the fixed positions used below inside the text.
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
      text[24] != '-')
    return std::nullopt;
  Guid id;
  uint64_t v = 0;
  if (!hex_value(text, 1, 8, v)) return std::nullopt;
  id.data1 = uint32_t(v);
  if (!hex_value(text, 10, 4, v)) return std::nullopt;
  id.data2 = uint16_t(v);
  if (!hex_value(text, 15, 4, v)) return std::nullopt;
  id.data3 = uint16_t(v);
  // Where each byte's two digits start; the jump from 22 to 25 steps over the dash at 24.
  const size_t byte_at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!hex_value(text, byte_at[i], 2, v)) return std::nullopt;
    id.data4[i] = uint8_t(v);
  }
  return id;
}

void Guid::to_bytes(unsigned char out[16]) const {
  for (int i = 0; i < 4; ++i) out[i] = (unsigned char)(data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[4 + i] = (unsigned char)(data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[6 + i] = (unsigned char)(data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) out[8 + i] = data4[i];
}

Guid Guid::from_bytes(const unsigned char in[16]) {
  Guid id;
  // Goes from the highest byte down: 78 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) id.data1 = id.data1 << 8 | in[i];
  id.data2 = uint16_t(in[4] | in[5] << 8);
  id.data3 = uint16_t(in[6] | in[7] << 8);
  for (int i = 0; i < 8; ++i) id.data4[i] = in[8 + i];
  return id;
}

}  // namespace platform
