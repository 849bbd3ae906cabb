#pragma once
// Binary layout of a machine-configuration file ("*.CFG"). The records below mirror the stored
// fields in order and size; they are read and written field by field, little-endian, never copied.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace post {

struct MachineFileHeader {
  char text1[30];
  char text2[30];
  char text3[30];
  char title[256];
  char work_folder[30];
  char nc_pattern[30];      // folder, '\' and a file pattern such as *.NC
  char block_start[30];
  char block_end[30];
  char editor[90];
  char reserved_text[6];
  int16_t output_mode;      // 2: unchanged addresses with the name-alone flag write their name
  int16_t param564;
  int16_t param566;
  int16_t block_increment;  // step of N per block, 0 = no block numbers
  int16_t param570;
  int16_t param572;
  int16_t reserved574;
  int16_t pair_count;       // at most 250
  int16_t reserved578;
  int32_t max_chars;        // per NC file, 0 = no limit
  int32_t max_blocks;       // per NC file, 0 = no limit
  float limit588;
  float max_spindle;
  float param596;
  float limit600;
  float limit604;
  float params608[6];
  float limit632;
  float params636[3];
  int32_t reserved648;
};

struct AddressFormat {
  uint16_t flags;
  char name[8];  // NUL-terminated when shorter than 8
};

static_assert(sizeof(MachineFileHeader) == 652, "header mirror has padding");
static_assert(offsetof(MachineFileHeader, output_mode) == 562);
static_assert(offsetof(MachineFileHeader, max_chars) == 580);
static_assert(offsetof(MachineFileHeader, limit632) == 632);
static_assert(offsetof(MachineFileHeader, reserved648) == 648);
static_assert(sizeof(AddressFormat) == 10, "address format mirror has padding");

struct PairEntry {
  int16_t first;
  int16_t second;
};

// File offsets and sizes.
inline constexpr size_t header_size = 652;
inline constexpr size_t formats_offset = 1000;
inline constexpr size_t pages = 6;
inline constexpr size_t formats_per_page = 100;
inline constexpr size_t format_size = 10;
inline constexpr size_t descriptions_offset = 7000;
inline constexpr size_t description_count = 100;
inline constexpr size_t description_size = 50;
inline constexpr size_t pairs_offset = 12000;
inline constexpr size_t max_pairs = 250;
inline constexpr size_t event_text_offset = 13000;
inline constexpr size_t event_text_size = 32000;

// Address-format flag bits.
namespace flag {
inline constexpr uint16_t decimals_mask = 0x0007;
inline constexpr uint16_t incremental = 1u << 3;
inline constexpr uint16_t keep_trailing_zeros = 1u << 4;
inline constexpr int separator_shift = 5;  // 2 bits: 0 none, 1 '.', 2 ',', 3 character code
inline constexpr uint16_t keep_separator = 1u << 7;
inline constexpr int digits_shift = 8;     // 3 bits: integer digits
inline constexpr uint16_t name_when_unchanged = 1u << 11;
inline constexpr uint16_t leading_zeros = 1u << 12;
inline constexpr uint16_t plus_sign = 1u << 13;
inline constexpr uint16_t invert_sign = 1u << 14;
inline constexpr uint16_t zero_as_0 = 1u << 15;
}  // namespace flag

inline int format_decimals(uint16_t f) { return f & flag::decimals_mask; }
inline int format_digits(uint16_t f) { return (f >> flag::digits_shift) & 7; }
inline int format_separator(uint16_t f) { return (f >> flag::separator_shift) & 3; }

// Header <-> its 652 stored bytes.
void decode_header(const uint8_t* bytes, MachineFileHeader& h);
void encode_header(const MachineFileHeader& h, uint8_t* bytes);
// One 10-byte address-format record.
void decode_format(const uint8_t* bytes, AddressFormat& f);
void encode_format(const AddressFormat& f, uint8_t* bytes);

// A fixed-size text field read up to its NUL or its end.
template <size_t N>
std::string_view field_text(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::string_view(field, n);
}

// Copies `text` into a field when it fits together with its NUL; returns false (field unchanged)
// otherwise.
template <size_t N>
bool set_field_text(char (&field)[N], std::string_view text) {
  if (text.size() + 1 > N) return false;
  for (size_t i = 0; i < N; ++i) field[i] = i < text.size() ? text[i] : 0;
  return true;
}

}  // namespace post
