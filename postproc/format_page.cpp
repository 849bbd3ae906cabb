/*
 * Translates one page of address formats between the packed machine file and the separate fields
 * of an editor. decode_format_page unpacks the flag word and texts of each address into an
 * AddressEntry, and encode_format_page packs them back. The remaining functions supply texts and
 * tests for showing pages and addresses.
 */
#include "postproc/format_page.hpp"

#include "frame/common/new_msg_text.hpp"
#include "postproc/post_state.hpp"

namespace post {
namespace {

// Fills a stored text field: NUL-padded, no NUL when the text fills it, cut when it is longer.
template <size_t N>
void fill_field(char (&field)[N], std::u16string_view text) {
  // Cutting first bounds the work; the loop then writes all N places, so nothing of a longer old
  // text remains.
  const std::string narrow = msg_narrow(text.substr(0, N));
  for (size_t i = 0; i < N; ++i) field[i] = i < narrow.size() ? narrow[i] : 0;
}

int16_t bit(uint16_t flags, uint16_t mask) { return (flags & mask) ? 1 : 0; }

uint16_t mask_if(int16_t on, uint16_t mask) { return on ? mask : 0; }

}  // namespace

AddressEntry decode_address(const AddressFormat& format, const char (&description)[description_size]) {
  const uint16_t f = format.flags;
  AddressEntry e;
  e.name = msg_widen(field_text(format.name));
  e.description = msg_widen(field_text(description));
  e.zero_as_0 = bit(f, flag::zero_as_0);
  e.invert_sign = bit(f, flag::invert_sign);
  e.plus_sign = bit(f, flag::plus_sign);
  e.leading_zeros = bit(f, flag::leading_zeros);
  e.digits = static_cast<int16_t>(format_digits(f));
  e.keep_separator = bit(f, flag::keep_separator);
  e.separator = static_cast<int16_t>(format_separator(f));
  e.keep_trailing_zeros = bit(f, flag::keep_trailing_zeros);
  e.decimals = static_cast<int16_t>(format_decimals(f));
  e.incremental = bit(f, flag::incremental);
  e.name_when_unchanged = bit(f, flag::name_when_unchanged);
  return e;
}

// The reverse of the flag part of decode_address. Switches count as on for any nonzero value.
uint16_t encode_flags(const AddressEntry& e) {
  // The masks keep each number inside its own bits, so a value out of range cannot spill into a
  // neighbour: decimals of 9 would be stored as 1.
  const unsigned packed = unsigned(e.decimals & 7) | unsigned(e.separator & 3) << flag::separator_shift |
                          unsigned(e.digits & 7) << flag::digits_shift;
  return static_cast<uint16_t>(packed | mask_if(e.zero_as_0, flag::zero_as_0) |
                               mask_if(e.invert_sign, flag::invert_sign) | mask_if(e.plus_sign, flag::plus_sign) |
                               mask_if(e.leading_zeros, flag::leading_zeros) |
                               mask_if(e.keep_separator, flag::keep_separator) |
                               mask_if(e.keep_trailing_zeros, flag::keep_trailing_zeros) |
                               mask_if(e.incremental, flag::incremental) |
                               mask_if(e.name_when_unchanged, flag::name_when_unchanged));
}

FormatPage decode_format_page(const MachineFile& mf, int page) {
  FormatPage records;
  // Formats belong to a page, but descriptions are indexed by address alone. Encoding one page
  // therefore changes the descriptions seen on all pages.
  for (int k = 0; k < editor_addresses; ++k) records[k] = decode_address(mf.formats[page][k], mf.descriptions[k]);
  return records;
}

void encode_format_page(const FormatPage& records, int page, MachineFile& mf) {
  for (int k = 0; k < editor_addresses; ++k) {
    AddressFormat& f = mf.formats[page][k];
    f.flags = encode_flags(records[k]);
    fill_field(f.name, records[k].name);
    fill_field(mf.descriptions[k], records[k].description);
  }
}

// A page counts as named when either of its first two addresses has a name; names further on are
// not looked at.
bool page_named(const MachineFile& mf, int page) {
  return mf.formats[page][0].name[0] != 0 || mf.formats[page][1].name[0] != 0;
}

std::u16string page_summary(const MachineFile& mf, int page, int number, std::u16string_view colon) {
  std::u16string text = message_text(313) + u" " + msg_widen(std::to_string(number)) + std::u16string(colon);
  // Joins the first nine names with blanks. An empty name still gets its blank, so gaps can appear
  // in the row.
  for (int k = 0; k < 9; ++k) {
    if (k > 0) text += u' ';
    text += msg_widen(field_text(mf.formats[page][k].name));
  }
  return text;
}

bool PPFixedAddress(int address) { return address == 1 || address == 2 || (address >= 5 && address <= 13); }

std::u16string PPFixedAddressText(int address) {
  if (!PPFixedAddress(address)) return u"";
  if (address == 1) return message_text(315);
  if (address == 2) return message_text(324);
  // Addresses 5 to 9 use messages 325 to 329, and 10 to 13 use 331 to 334, skipping 330. Address 7
  // gives 327 and address 12 gives 333.
  return message_text(address <= 9 ? 325 + (address - 5) : 331 + (address - 10));
}

}  // namespace post
