// Menu 7: the address formats. A list of the six pages, then the list of a page's 99 addresses,
// then the entry dialog of one address; each confirmed entry saves the machine file.
#include "platform/host/host_api.hpp"
#include "postproc/dialog_support.hpp"
#include "postproc/machine_file_dialogs.hpp"

namespace post {
namespace {

constexpr int page_count = static_cast<int>(pages);

// A page's summary; the number and the colon alone when addresses 1 and 2 have no name.
std::u16string page_text(const MachineFile& mf, int page, std::u16string_view colon) {
  if (!page_named(mf, page)) return message_text(313) + u" " + number_text(page) + u" :";
  return page_summary(mf, page, page, colon);
}

int PPFormatPageList(Post& pp) {
  std::vector<std::u16string> rows;
  for (int page = 0; page < page_count; ++page) rows.push_back(page_text(pp.mf, page, u" :"));
  const int chosen = run_list_dialog(message_text(339), rows, row_after(pp.last_page_row, page_count), 40, 7);
  if (chosen >= 0) pp.last_page_row = chosen;
  return chosen;
}

// A page whose addresses 1 and 2 have no name can take a copy of another page.
void offer_page_copy(Post& pp, int page) {
  int16_t source = 0;
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_short_field(root, message_text(420).c_str(), &source, 4);
  if (kui_manage_dialog(root, dialog_mode, message_text(421).c_str()) != 1) return;
  if (source < 0 || source >= page_count) return;  // no such page: nothing is copied
  PPDecodeFormatPage(pp, source);
  PPEncodeFormatPage(pp, page);
}

std::u16string address_row(int address, const AddressEntry& entry) {
  const bool fixed = PPFixedAddress(address);
  const std::u16string head = fixed ? (address < 10 ? u"*  " : u"* ") : (address < 10 ? u"   " : u"  ");
  return pad_right(head + number_text(address) + u" - " + entry.name, 15) + entry.description;
}

int PPAddressList(Post& pp, int page) {
  std::vector<std::u16string> rows;
  for (int k = 0; k < editor_addresses; ++k) {
    AddressEntry& entry = pp.format_records[k];
    // A fixed address without a description of its own shows, and takes, its default one.
    if (PPFixedAddress(k + 1) && entry.description.empty())
      entry.description = PPFixedAddressText(k + 1).substr(0, description_chars);
    rows.push_back(address_row(k + 1, entry));
  }
  std::u16string title = message_text(339) + u"     " + page_text(pp.mf, page, u" :  ");
  while (!title.empty() && title.back() == u' ') title.pop_back();
  const std::u16string heading = message_text(419) + u"   " + message_text(398);
  const int chosen =
      run_list_dialog(title, rows, row_after(pp.last_address_row, editor_addresses), 80, 20, {heading});
  if (chosen >= 0) pp.last_address_row = chosen;
  return chosen;
}

std::vector<std::u16string> digit_choices() {
  std::vector<std::u16string> choices;
  for (char16_t d = u'0'; d <= u'9'; ++d) choices.push_back(std::u16string(1, d));
  return choices;
}

int16_t run_entry_dialog(const std::u16string& title, AddressEntry& e, TextBuffer& description, TextBuffer& name) {
  static const std::vector<std::u16string> digits = digit_choices();
  static const char16_t* const separators[] = {u" ", u".", u","};
  std::vector<const char16_t*> digit_texts;
  for (const std::u16string& d : digits) digit_texts.push_back(d.c_str());
  KuiWidget* root = kui_create_column(nullptr, 0);
  add_text_field(root, 323, description);
  add_text_field(root, 340, name);
  const std::pair<int, int16_t*> checks[] = {{341, &e.zero_as_0},      {342, &e.invert_sign},
                                             {343, &e.plus_sign},      {344, &e.leading_zeros},
                                             {346, &e.keep_separator}, {348, &e.keep_trailing_zeros},
                                             {349, &e.incremental},    {395, &e.name_when_unchanged}};
  for (auto [label, value] : checks) kui_create_check_box(root, message_text(label).c_str(), value);
  kui_create_combo_box(root, message_text(345).c_str(), &e.digits, digit_texts.data(), 10);
  kui_create_combo_box(root, message_text(347).c_str(), &e.separator, separators, 3);
  kui_create_combo_box(root, message_text(350).c_str(), &e.decimals, digit_texts.data(), 10);
  return kui_manage_dialog(root, dialog_mode, title.c_str());
}

// The entry dialog of record `k`; a confirmed entry is stored and saved.
void PPEditAddressEntry(Post& pp, int page, int k) {
  AddressEntry e = pp.format_records[k];
  TextBuffer description(e.description, description_chars), name(e.name, name_chars);
  const int address = k + 1;
  const std::u16string title =
      number_text(address) + u" - " + (PPFixedAddress(address) ? PPFixedAddressText(address) : message_text(366));
  while (true) {
    if (run_entry_dialog(title, e, description, name) != 1) return;
    // Digits and decimals have three bits each: 8 and 9 are refused, the typed values shown again.
    if (e.digits <= 7 && e.decimals <= 7) break;
    kui_beep();
  }
  e.description = description.wide();
  e.name = name.wide();
  pp.format_records[k] = e;
  PPEncodeFormatPage(pp, page);
}

}  // namespace

void PPDecodeFormatPage(Post& pp, int page) { pp.format_records = decode_format_page(pp.mf, page); }

bool PPEncodeFormatPage(Post& pp, int page) {
  encode_format_page(pp.format_records, page, pp.mf);
  return save_after_dialog(pp);
}

void PPEditAddressFormats(Post& pp) {
  while (true) {
    const int page = PPFormatPageList(pp);
    if (page < 0) return;
    PPDecodeFormatPage(pp, page);
    if (!page_named(pp.mf, page)) offer_page_copy(pp, page);
    while (true) {
      const int k = PPAddressList(pp, page);
      if (k < 0) break;
      PPEditAddressEntry(pp, page, k);
    }
  }
}

}  // namespace post
