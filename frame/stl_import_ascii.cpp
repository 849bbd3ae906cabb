// ASCII STL: keyword lines "solid", "facet normal", "outer loop", "vertex", "endloop" and
// "endfacet" in any case, numbers in the C locale's decimal form (with exponents). Unknown lines
// ("endsolid", comments) are passed over.
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_messages.hpp"
#include "frame/stl_import.hpp"
#include "frame/stl_import_prompts.hpp"
#include "platform/host/host_api.hpp"

namespace {

// Counts the characters of a line without its line end.
constexpr size_t longest_line = 255;
constexpr size_t longest_path = 1275;

// One row per known line: its first word, a required second word or null, and how many numbers
// follow. The words must be upper case for same_word, and read_line has room for three numbers at
// most.
struct Keyword {
  const char* first;
  const char* second;
  int code;
  int numbers;
};
enum : int { kw_solid = 1, kw_facet = 2, kw_outer = 3, kw_vertex = 4, kw_endloop = 5, kw_endfacet = 6 };
// The last row, with code 0, ends the search in read_line, so it must stay last. Only the number
// after ENDFACET is used as a solid number; the one after SOLID is read and dropped.
constexpr Keyword keywords[] = {
    {"SOLID", nullptr, kw_solid, 1},  {"FACET", "NORMAL", kw_facet, 3}, {"OUTER", "LOOP", kw_outer, 0},
    {"VERTEX", nullptr, kw_vertex, 3}, {"ENDLOOP", nullptr, kw_endloop, 0}, {"ENDFACET", nullptr, kw_endfacet, 1},
    {nullptr, nullptr, 0, 0}};

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Compares the lengths first, because the token is a piece of the line without a terminator. Only
// the token is folded to upper case, and only its ASCII letters, so the locale plays no part.
bool same_word(const char* token, size_t length, const char* word) {
  if (std::strlen(word) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = token[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

enum class NumberRead { ok, missing, not_finite };

// Reads tokens and numbers from one line, as the C library's strtod would walk it.
class LineCursor {
 public:
  LineCursor(const char* text, size_t begin, size_t end) : text_(text), at_(begin), end_(end) {}

  // The next token; false when the line holds no more.
  bool token(const char*& start, size_t& length) {
    skip();
    if (at_ >= end_) return false;
    start = text_ + at_;
    while (at_ < end_ && !is_separator(text_[at_])) ++at_;
    length = size_t(text_ + at_ - start);
    return true;
  }

  // Moves past the number only when one was found, and sets value only for ok. Text directly
  // behind a number stays for the next call: "1.5mm" gives 1.5 and leaves "mm".
  NumberRead number(double& value) {
    skip();
    const char* first = text_ + at_;
    const char* last = text_ + end_;
    // from_chars does not accept a leading plus, so one is stepped over. It stays when another
    // sign follows, which makes "+-1" a missing number instead of -1.
    if (first < last && *first == '+' && first + 1 < last && first[1] != '-' && first[1] != '+') ++first;
    double v = 0;
    const auto result = std::from_chars(first, last, v, std::chars_format::general);
    if (result.ptr == first) return NumberRead::missing;
    at_ = size_t(result.ptr - text_);
    // from_chars also accepts "inf" and "nan", which are no use as coordinates.
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(v)) return NumberRead::not_finite;
    value = v;
    return NumberRead::ok;
  }

 private:
  void skip() {
    while (at_ < end_ && is_separator(text_[at_])) ++at_;
  }
  const char* text_;
  size_t at_, end_;
};

// Walks the text line by line and gathers one facet at a time in facet_ and corners_; the ENDFACET
// line appends it to the list. It keeps only a pointer to the text and a reference to the list, so
// both must outlive it.
class AsciiReader {
 public:
  AsciiReader(const char* text, size_t length, size_t total, List<StlFacet>& facets)
      : text_(text), length_(length), total_(total), facets_(facets) {}

  int16_t run() {
    size_t at = 0;
    // Lines are counted from the rest of the first line on (after its first five characters),
    // and only those that hold a token.
    line_ = 0;
    while (at < length_) {
      const StlLine line = next_stl_line(text_, length_, at);
      at = line.next;
      const int16_t result = read_line(line);
      if (result >= 0) return result;
      // A stop by the user counts as success, so import_stl goes on with the facets read so far.
      if (report_progress(at)) return 1;
    }
    return 1;
  }

 private:
  // -1 to go on, else the reader's result.
  int16_t read_line(const StlLine& line) {
    LineCursor cursor(text_, line.begin, line.end);
    const char* token = nullptr;
    size_t length = 0;
    if (!cursor.token(token, length)) return -1;
    ++line_;
    const Keyword* row = keywords;
    while (row->code != 0 && !same_word(token, length, row->first)) ++row;
    if (row->code == 0) return -1;
    // An unknown first word is passed over, but a known one with the wrong second word ends the
    // reading: "facet" without "normal" is an error.
    if (row->second != nullptr && (!cursor.token(token, length) || !same_word(token, length, row->second))) {
      show_import_error(msg_keyword_expected, line_);
      return 0;
    }
    double numbers[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    bool number_missing = false;
    for (int k = 0; k < row->numbers; ++k) {
      const NumberRead read = cursor.number(numbers[k]);
      if (read == NumberRead::ok) continue;
      // A solid number may be left out, or be unusable; it then becomes 0 below.
      if (row->code == kw_solid || row->code == kw_endfacet) {
        numbers[k] = -DBL_MAX;
        number_missing = true;
        continue;
      }
      show_import_error(msg_box_title, line_);
      return 0;
    }
    return apply(row->code, numbers, number_missing);
  }

  int16_t apply(int code, const double* numbers, bool number_missing) {
    switch (code) {
      case kw_facet:
        for (int a = 0; a < 3; ++a) facet_.normal[a] = numbers[a];
        return -1;
      case kw_vertex:
        // A fourth corner is reported and dropped; the facet keeps its first three.
        if (corners_ >= 3) {
          show_import_error(msg_facet_extra_corner, line_);
          return -1;
        }
        // Corners are lengths and become metres, while the normal is stored as read.
        for (int a = 0; a < 3; ++a) facet_.corner[corners_][a] = convert_to_meter(numbers[a]);
        for (int a = 0; a < 3; ++a)
          if (!std::isfinite(facet_.corner[corners_][a])) {
            show_import_error(msg_box_title, line_);
            return 0;
          }
        ++corners_;
        return -1;
      case kw_endfacet: return end_facet(numbers[0], number_missing);
      default: return -1;
    }
  }

  int16_t end_facet(double number, bool number_missing) {
    int32_t solid = 0;
    // The upper bound is 2147483648, the first value that no longer fits after truncation: 7.9
    // becomes solid 7 and 2147483647.5 still fits.
    if (number_missing || number < 0 || number >= double(INT32_MAX) + 1.0) {
      // Asked once per file. After a yes, later facets without a usable number go to solid 0
      // silently; a no ends the reading with 0.
      if (!asked_solid_) {
        asked_solid_ = true;
        if (!ask_import_question(msg_no_solid_numbers)) return 0;
      }
    } else {
      solid = int32_t(number);
    }
    if (corners_ == 3) {
      facet_.solid = solid;
      facet_.used = 0;
      if (!facets_.append(facet_)) {
        show_import_message(msg_no_memory);
        return 0;
      }
    } else {
      show_import_error(msg_facet_extra_corner, line_);
    }
    // The only place where the count goes back to 0, so it is ENDFACET that separates facets, not
    // FACET or ENDLOOP.
    corners_ = 0;
    return -1;
  }

  // True when the user stops the reading.
  bool report_progress(size_t at) {
    // The characters taken before the reader started, total_ minus length_, count as done: with
    // 1000 in all, 5 of them taken, and at = 495, this gives 50. The host is told only when the
    // whole percent changes.
    const int percent = int((double(at) + double(total_ - length_)) * 100.0 / double(total_));
    if (percent != last_percent_) {
      last_percent_ = percent;
      kui_update_work_in_progress(percent);
    }
    return kui_check_escape() != 0;
  }

  const char* text_;
  size_t length_, total_;
  List<StlFacet>& facets_;
  StlFacet facet_{};
  int corners_ = 0;
  long line_ = 0;
  bool asked_solid_ = false;
  int last_percent_ = -1;
};

// Needs five readable characters and no terminator.
bool starts_with_solid(const char* head) {
  for (int i = 0; i < 5; ++i) {
    char c = head[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != "SOLID"[i]) return false;
  }
  return true;
}

// The file's length, or -1.
long file_length(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return length;
}

}  // namespace

// For a position inside the text the next line begins at least one character further on, which is
// what lets run() finish. For "ab\r\ncd" from 0 the line is [0, 2) and the next begins at 4.
StlLine next_stl_line(const char* text, size_t length, size_t at) {
  StlLine line{at, at, at};
  size_t end = at;
  while (end < length && end - at < longest_line && text[end] != '\r' && text[end] != '\n') ++end;
  line.end = end;
  if (end < length && text[end] == '\r') {
    line.next = end + 1 < length && text[end + 1] == '\n' ? end + 2 : end + 1;
  } else if (end < length && text[end] == '\n') {
    line.next = end + 1;
  } else {
    line.next = end;
  }
  return line;
}

int16_t read_stl_ascii(const char16_t* path, List<StlFacet>& facets) {
  const std::string name = host::to_utf8(path ? path : u"");
  // Opened in binary mode so that the length found by seeking equals the number of bytes read.
  std::FILE* file = name.empty() || name.size() > longest_path ? nullptr : std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    show_import_path_error(msg_file_not_opened, path);
    return 0;
  }
  const long length = file_length(file);
  char head[5];
  // Shorter than its first word: no facets to read.
  if (length < 5 || std::fread(head, 1, 5, file) != 5) {
    // Tells a failed read from a file that is merely too short. ferror needs the open file, so
    // this comes before fclose.
    const bool failed = length < 0 || std::ferror(file);
    std::fclose(file);
    show_import_message(failed ? msg_file_not_read : msg_no_facets);
    return 0;
  }
  if (!starts_with_solid(head) && !ask_import_question(msg_not_stl_file)) {
    std::fclose(file);
    return 0;
  }
  const size_t rest = size_t(length) - 5;
  // The extra byte keeps the request above zero for a file of exactly five characters; malloc(0)
  // may return null, which would be reported as no memory.
  char* buffer = static_cast<char*>(std::malloc(rest + 1));
  const bool read = buffer != nullptr && std::fread(buffer, 1, rest, file) == rest;
  std::fclose(file);
  if (!read) {
    show_import_message(buffer == nullptr ? msg_no_memory : msg_file_not_read);
    std::free(buffer);
    return 0;
  }
  kui_start_work_in_progress(frame_msg(msg_reading_stl));
  const int16_t result = AsciiReader(buffer, rest, size_t(length), facets).run();
  std::free(buffer);
  kui_end_work_in_progress();
  return result;
}
