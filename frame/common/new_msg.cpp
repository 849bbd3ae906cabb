/*
 * Reads numbered text lines from a file into one in-memory table and answers lookups by number.
 * msg_load takes each line from read_line, lets msg_parse_line cut it in place, and passes the
 * result to store, which appends the text to a shared character pool and notes its position.
 * Lookups return pointers straight into that pool. The table is a global without locking, and a
 * loaded one refuses a second file until msg_free has run.
 */
#include "frame/common/new_msg.hpp"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/common/new_msg_text.hpp"
#include "platform/win32/native_path.hpp"

namespace {

constexpr char16_t placeholder[] = u"message not available";
constexpr char16_t missing_text[] = u"import/export message not available";
constexpr size_t offsets_step = 500;
constexpr size_t pool_step = 2048;
// fgets-sized reads: a longer line is read as several lines.
constexpr size_t max_read = 127;

// Texts are kept as offsets, not pointers, because the pool may move in memory whenever it grows
// during loading.
struct MessageSlot {
  std::vector<int> offsets;    // per number: position of the text in the pool, 0 = none
  std::vector<char16_t> texts; // position 0 holds the placeholder
  size_t used = 0;             // characters of the pool in use
  short loaded = 0;
  int highest = 0;
};

MessageSlot slots[1];

MessageSlot* slot_of(short table) { return table == 0 ? &slots[0] : nullptr; }


// Reads the next line as a text stream would: at most `max_read` characters, through the newline.
// CR LF reads as LF; byte 0x1A ends the file. Returns false at the end of the file.
bool read_line(std::FILE* f, std::u16string& line) {
  line.clear();
  while (line.size() < max_read) {
    int c = std::fgetc(f);
    if (c == EOF || c == 0x1A) {
      // Moving to the end makes the next call meet EOF at once; characters gathered before the
      // 0x1A still count as a last line.
      if (c == 0x1A) std::fseek(f, 0, SEEK_END);
      return !line.empty();
    }
    if (c == '\r') {
      // A CR without LF stays in the line as a character, so the byte read ahead is put back.
      int next = std::fgetc(f);
      if (next == '\n') c = '\n';
      else if (next != EOF) std::ungetc(next, f);
    }
    line.push_back(msg_widen_char(static_cast<char>(c)));
    if (c == '\n') break;
  }
  return true;
}

// Needs a number of 0 or more, which msg_parse_line ensures. A repeated number gets the offset of
// its latest text; the earlier text stays in the pool unreferenced.
void store(MessageSlot& s, short number, const char16_t* text) {
  size_t n = static_cast<size_t>(number);
  while (s.offsets.size() <= n) s.offsets.resize(s.offsets.size() + offsets_step, 0);
  std::u16string_view t(text);
  while (s.used + t.size() + 1 > s.texts.size()) s.texts.resize(s.texts.size() + pool_step, 0);
  s.offsets[n] = static_cast<int>(s.used);
  for (char16_t c : t) s.texts[s.used++] = c;
  s.texts[s.used++] = 0;
  if (number > s.highest) s.highest = number;
}

}  // namespace

int msg_atoi(const char16_t* text) {
  std::string narrow = msg_narrow(std::u16string_view(text).substr(0, 512));
  size_t i = 0;
  while (i < narrow.size() && (narrow[i] == ' ' || (narrow[i] >= '\t' && narrow[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < narrow.size() && (narrow[i] == '+' || narrow[i] == '-')) negative = narrow[i++] == '-';
  long long value = 0;
  for (; i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9'; ++i) {
    value = value * 10 + (narrow[i] - '0');
    // Clamping one above INT_MAX keeps long digit strings from overflowing and still lets
    // -2147483648 through; a positive value is cut to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

short msg_parse_line(char16_t* line, short* number, char16_t** text) {
  char16_t* end = line;
  while (*end != 0 && *end != u'\n') ++end;
  *end = 0;
  char16_t* comma = line;
  while (*comma != 0 && *comma != u',') ++comma;
  if (*comma == 0) return -1;
  *comma = 0;
  int value = msg_atoi(line);
  // Checked before the cast to short, so 70000 is dropped instead of wrapping to another number. A
  // field without digits reads as 0 and becomes message 0.
  if (value < 0 || value > SHRT_MAX) return -1;
  char16_t* t = comma + 1;
  while (*t == u' ') ++t;
  if (*t == 0) return -1;
  size_t quotes = 0;
  for (char16_t* p = t; *p != 0; ++p) quotes += *p == u'"';
  // Exactly two quotes mark a quoted text: "quoted" more words gives quoted. With any other count
  // the quotes stay part of the text.
  if (quotes == 2) {
    while (*t == u'"') ++t;
    char16_t* q = t;
    while (*q != 0 && *q != u'"') ++q;
    *q = 0;
  }
  *number = static_cast<short>(value);
  *text = t;
  return 0;
}

short msg_load(short table, const char16_t* dir, const char16_t* name) {
  MessageSlot* s = slot_of(table);
  if (s == nullptr || s->loaded) return 0;
  std::string dir8 = msg_narrow(dir), name8 = msg_narrow(name);
  std::string path = platform::native_path(dir8.empty() ? name8 : platform::join_path(dir8, name8));
  if (path.size() > 255) return 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  s->offsets.assign(offsets_step, 0);
  s->texts.assign(pool_step, 0);
  s->used = 0;
  s->highest = 0;
  // The placeholder fills positions 0 to 21, so the first message starts at 22 and offset 0 can
  // mean no text.
  for (char16_t c : std::u16string_view(placeholder)) s->texts[s->used++] = c;
  s->texts[s->used++] = 0;
  std::u16string line;
  while (read_line(f, line)) {
    short number = 0;
    char16_t* text = nullptr;
    if (msg_parse_line(line.data(), &number, &text) != 0) continue;
    store(*s, number, text);
  }
  std::fclose(f);
  s->loaded = 1;
  return 1;
}

const char16_t* msg_get(short table, short number) {
  MessageSlot* s = slot_of(table);
  if (s == nullptr || !s->loaded) return nullptr;
  // store grows the offsets past each number it accepts, so any number up to highest is a valid
  // index.
  if (number < 0 || number > s->highest) return missing_text;
  int offset = s->offsets[static_cast<size_t>(number)];
  return offset == 0 ? missing_text : s->texts.data() + offset;
}

const char16_t* msg_text(short table, short number) {
  const char16_t* text = msg_get(table, number);
  return text ? text : placeholder;
}

void msg_free(short table) {
  MessageSlot* s = slot_of(table);
  if (s == nullptr || !s->loaded) return;
  s->offsets = {};
  s->texts = {};
  s->used = 0;
  s->highest = 0;
  s->loaded = 0;
}
