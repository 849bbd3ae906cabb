#pragma once
// The address-format editor's records: one per address 1 to 99 of the page being edited, each
// format flag in a short of its own, the name and the description as 16-bit texts (one
// character per byte of the stored 1252 text).
#include <array>
#include <cstdint>
#include <string>

#include "postproc/machine_file.hpp"

namespace post {

inline constexpr int editor_addresses = 99;
inline constexpr size_t name_chars = 8;
inline constexpr size_t description_chars = description_size;

struct AddressEntry {
  std::u16string name;         // up to 8 characters
  std::u16string description;  // up to 50 characters
  int16_t zero_as_0 = 0, invert_sign = 0, plus_sign = 0, leading_zeros = 0, digits = 0;
  int16_t keep_separator = 0, separator = 0, keep_trailing_zeros = 0, decimals = 0;
  int16_t incremental = 0, name_when_unchanged = 0;
};

// Record k holds address k + 1.
using FormatPage = std::array<AddressEntry, editor_addresses>;

AddressEntry decode_address(const AddressFormat& format, const char (&description)[description_size]);
// The stored flags of a record (each short taken by its bits; digits and decimals modulo 8).
uint16_t encode_flags(const AddressEntry& entry);

// Page `page` (0 to 5) of `mf` as records; the descriptions are those shared by all pages.
FormatPage decode_format_page(const MachineFile& mf, int page);
// Packs the records into page `page` and into the descriptions. A name of 8 characters or a
// description of 50 fills its field without a NUL; longer texts are cut.
void encode_format_page(const FormatPage& records, int page, MachineFile& mf);

// True when address 1 or 2 of `page` has a name (a page in use).
bool page_named(const MachineFile& mf, int page);
// Message 313, `number`, `colon` and the names of addresses 1 to 9 of `page`, one blank apart.
std::u16string page_summary(const MachineFile& mf, int page, int number, std::u16string_view colon);

// Addresses 1, 2 and 5 to 13 have fixed roles: they are marked in the address list and have
// default descriptions.
bool PPFixedAddress(int address);
// The default description of a fixed address (a message text); empty for other addresses.
std::u16string PPFixedAddressText(int address);

}  // namespace post
