// The address-format editor's records against the stored formats and descriptions.
#include "postproc/format_page.hpp"

#include <gtest/gtest.h>

#include "frame/common/new_msg_text.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

class FormatRecords : public PostFixture, public ::testing::Test {};

TEST_F(FormatRecords, EachRecordFieldIsItsOwnFlagBits) {
  struct Case {
    // A pointer to member lets one loop set and read back a different field for each case.
    int16_t AddressEntry::*field;
    int16_t value;
    uint16_t flags;
  } cases[] = {
      {&AddressEntry::decimals, 5, 0x0005},
      {&AddressEntry::incremental, 1, 0x0008},
      {&AddressEntry::keep_trailing_zeros, 1, 0x0010},
      {&AddressEntry::separator, 1, 0x0020},
      {&AddressEntry::separator, 2, 0x0040},
      {&AddressEntry::separator, 3, 0x0060},
      {&AddressEntry::keep_separator, 1, 0x0080},
      {&AddressEntry::digits, 7, 0x0700},
      {&AddressEntry::name_when_unchanged, 1, 0x0800},
      {&AddressEntry::leading_zeros, 1, 0x1000},
      {&AddressEntry::plus_sign, 1, 0x2000},
      {&AddressEntry::invert_sign, 1, 0x4000},
      {&AddressEntry::zero_as_0, 1, 0x8000},
  };
  const char no_description[description_size] = {};
  for (const Case& c : cases) {
    AddressEntry e;
    // The other fields keep their defaults, so an exact match also proves that a default entry
    // contributes no bits.
    e.*c.field = c.value;
    EXPECT_EQ(encode_flags(e), c.flags) << c.flags;
    const AddressEntry back = decode_address(AddressFormat{c.flags, {}}, no_description);
    EXPECT_EQ(back.*c.field, c.value) << c.flags;
    EXPECT_EQ(encode_flags(back), c.flags);
  }
  // The fields together cover all 16 bits. Setting them all at once would show a field that is cut
  // short or runs into its neighbour, which the cases with one field set could miss.
  EXPECT_EQ(encode_flags(decode_address(AddressFormat{0xFFFF, {}}, no_description)), 0xFFFF);
}

TEST_F(FormatRecords, NamesAndDescriptionsAreOneBytePerCharacterAndMayFillTheirFields) {
  MachineFile mf;
  post::FormatPage records = decode_format_page(mf, 2);
  records[0].name = u"ABCDEFGH";                                  // 8 characters: no NUL
  records[1].name = u"\u00e9\u20ac";                              // 1252 bytes E9 80
  records[2].name = u"TOOLONGNAME";                               // cut to 8
  records[3].description = std::u16string(50, u'd');              // 50 characters: no NUL
  records[4].description = u"feed \u00b0";
  records[5].name = u"X";
  // Encoding fills formats[2] for this page, but the descriptions are indexed by address alone, so
  // a description edited here changes for the other pages too.
  encode_format_page(records, 2, mf);
  // The length is given because a name of 8 characters has no NUL; without it the string would run
  // on into the bytes after the field.
  EXPECT_EQ(std::string(mf.formats[2][0].name, 8), "ABCDEFGH");
  EXPECT_EQ(std::string(mf.formats[2][1].name, 3), std::string("\xe9\x80\0", 3));
  EXPECT_EQ(std::string(mf.formats[2][2].name, 8), "TOOLONGN");
  EXPECT_EQ(std::string(mf.descriptions[3], 50), std::string(50, 'd'));
  EXPECT_EQ(std::string(mf.descriptions[4], 8), std::string("feed \xb0\0\0", 8));
  // The rest of a short name's field is filled with NULs up to its 8 bytes.
  EXPECT_EQ(std::string(mf.formats[2][5].name, 8), std::string("X\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(mf.formats[1][0].name[0], 0);  // other pages keep their formats

  const post::FormatPage again = decode_format_page(mf, 2);
  EXPECT_EQ(again[0].name, u"ABCDEFGH");
  EXPECT_EQ(again[1].name, u"\u00e9\u20ac");
  EXPECT_EQ(again[3].description, std::u16string(50, u'd'));
  EXPECT_EQ(decode_format_page(mf, 0)[4].description, u"feed \u00b0");  // shared by every page
}

TEST_F(FormatRecords, FixedAddressesHaveTheirDefaultDescriptions) {
  // Pairs of address and message number. They are written out because the numbers do not run in
  // step: address 1 has 315, 2 jumps to 324, and 330 is passed over between addresses 9 and 10.
  const std::pair<int, int> fixed[] = {{1, 315}, {2, 324}, {5, 325}, {6, 326}, {7, 327}, {8, 328}, {9, 329},
                                       {10, 331}, {11, 332}, {12, 333}, {13, 334}};
  for (auto [address, message] : fixed) {
    EXPECT_TRUE(PPFixedAddress(address)) << address;
    std::string expected = "m";  // built by appends: g++ 12 warns falsely on "m" + std::string
    expected += std::to_string(message) + " %d";
    EXPECT_EQ(msg_narrow(PPFixedAddressText(address)), expected) << address;
  }
  // 3 and 4 lie in the gap between fixed addresses and 14 is the first one past them; for all of
  // these the text is empty.
  for (int address : {3, 4, 14, 50, 99}) {
    EXPECT_FALSE(PPFixedAddress(address)) << address;
    EXPECT_TRUE(PPFixedAddressText(address).empty()) << address;
  }
}

TEST_F(FormatRecords, APageIsInUseWhenAddress1Or2HasAName) {
  MachineFile mf;
  // Indexes count from 0 but addresses from 1, so [1][1] is address 2 of its page and [1][4] is
  // address 5.
  set_field_text(mf.formats[1][1].name, "G");
  set_field_text(mf.formats[1][4].name, " X");
  set_field_text(mf.formats[3][2].name, "O");
  EXPECT_FALSE(page_named(mf, 0));
  EXPECT_TRUE(page_named(mf, 1));
  EXPECT_FALSE(page_named(mf, 3));  // address 3 alone does not count
  // The summary shows the names of addresses 2 and 5 in address order, although only the first of
  // them makes the page count as used.
  EXPECT_EQ(msg_narrow(page_summary(mf, 1, 2, u" :")), "m313 %d 2 : G    X    ");
}

}  // namespace
}  // namespace post::test
