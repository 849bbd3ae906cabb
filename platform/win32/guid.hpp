#pragma once
// Class and interface ids of automation objects, and their registry text
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits, either case when read).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0, data3 = 0;
  uint8_t data4[8] = {};

  bool operator==(const Guid&) const = default;
  // Upper-case text in braces.
  std::string text() const;
  // The id of a text in braces; none for anything else.
  static std::optional<Guid> parse(std::string_view text);
  // The 16 bytes of the id as it is stored: data1, data2 and data3 little-endian, then data4.
  void to_bytes(unsigned char out[16]) const;
  static Guid from_bytes(const unsigned char in[16]);
};

// The interface every automation object answers to.
inline constexpr Guid iid_unknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace platform
