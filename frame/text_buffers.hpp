#pragma once
// Text buffers for file names and the lines of the debug dumps, and the dump file itself. A
// buffer whose allocation failed is in its failed state (capacity -1): its text is absent and
// every later operation does nothing.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/list.hpp"
#include "platform/host/host_text.hpp"

template <class Char, class Heap = ListHeap>
class BasicTextBuffer {
 public:
  BasicTextBuffer() { reserve_fresh(256); }
  BasicTextBuffer(const BasicTextBuffer&) = delete;
  BasicTextBuffer& operator=(const BasicTextBuffer&) = delete;
  ~BasicTextBuffer() {
    if (text_) Heap::release(text_);
  }

  bool failed() const { return capacity_ < 0; }
  int capacity() const { return capacity_; }
  int length() const { return failed() ? 0 : length_; }
  // The text, or null in the failed state.
  const Char* text() const { return failed() ? nullptr : text_; }

  // Replaces the text (a null text counts as empty); grows to its length + 1 when needed.
  void assign(const Char* s) {
    if (failed()) return;
    const int n = measure(s);
    if (n + 1 > capacity_ && !reserve_fresh(n + 1)) return;
    copy_in(0, s, n);
  }

  // Appends s; grows to the old length + the added length + 512 when needed.
  void append(const Char* s) {
    if (failed()) return;
    const int n = measure(s);
    if (length_ + n + 1 > capacity_ && !grow_keeping(length_ + n + 512)) return;
    copy_in(length_, s, n);
  }

  void clear() {
    if (!failed()) copy_in(0, nullptr, 0);
  }

 protected:
  static int measure(const Char* s) {
    int n = 0;
    while (s && s[n]) ++n;
    return n;
  }
  void copy_in(int at, const Char* s, int n) {
    if (n) std::memcpy(text_ + at, s, sizeof(Char) * size_t(n));
    length_ = at + n;
    text_[length_] = 0;
  }
  // A new array of `size` characters; the old contents are dropped.
  bool reserve_fresh(int size) {
    Char* fresh = static_cast<Char*>(Heap::allocate(sizeof(Char) * size_t(size)));
    if (text_) Heap::release(text_);
    text_ = fresh;
    if (!fresh) return fail();
    capacity_ = size;
    length_ = 0;
    text_[0] = 0;
    return true;
  }
  bool grow_keeping(int size) {
    Char* grown = static_cast<Char*>(Heap::allocate(sizeof(Char) * size_t(size)));
    if (!grown) return fail();
    std::memcpy(grown, text_, sizeof(Char) * size_t(length_ + 1));
    Heap::release(text_);
    text_ = grown;
    capacity_ = size;
    return true;
  }
  bool fail() {
    if (text_) Heap::release(text_);
    text_ = nullptr;
    capacity_ = -1;
    length_ = 0;
    return false;
  }

  Char* text_ = nullptr;
  int capacity_ = 0;
  int length_ = 0;
};

template <class Heap = ListHeap>
using BasicWideTextBuffer = BasicTextBuffer<char16_t, Heap>;
using WideTextBuffer = BasicWideTextBuffer<>;

// Narrow text: one line of a dump. Numbers are written as "%d" and "%f" in the C locale.
template <class Heap = ListHeap>
class BasicNarrowTextBuffer : public BasicTextBuffer<char, Heap> {
  using Base = BasicTextBuffer<char, Heap>;

 public:
  // The wide text narrowed (UTF-8; a failed wide buffer gives an empty text).
  template <class WideHeap>
  void assign_from(const BasicWideTextBuffer<WideHeap>& wide) {
    const std::string narrow = host::to_utf8(wide.text() ? wide.text() : u"");
    this->assign(narrow.c_str());
  }
  void set_int(int value) {
    this->clear();
    append_number(value);
  }
  void set_double(double value) {
    this->clear();
    append_double(value);
  }
  void append_double(double value) { append_number(value); }

 private:
  template <class T>
  void append_number(T value) {
    char digits[400];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
      r = std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed, 6);
    else
      r = std::to_chars(digits, digits + sizeof digits - 1, value);
    *r.ptr = 0;
    this->append(digits);
  }
};
using TextBuffer = BasicNarrowTextBuffer<>;

// A text file written line by line.
class DumpFile {
 public:
  DumpFile() = default;
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;
  ~DumpFile() { close(); }

  // Opens `path` with `mode` (both narrowed to UTF-8); an open file is closed first. 1 when open.
  template <class Heap>
  int16_t open(const BasicWideTextBuffer<Heap>& path, const BasicWideTextBuffer<Heap>& mode) {
    close();
    if (!path.text() || !mode.text()) return 0;
    file_ = std::fopen(host::to_utf8(path.text()).c_str(), host::to_utf8(mode.text()).c_str());
    return file_ ? 1 : 0;
  }
  // Writes the text as it stands (no newline is added); nothing for a failed buffer.
  template <class Heap>
  void write(const BasicNarrowTextBuffer<Heap>& line) {
    if (file_ && line.text()) std::fputs(line.text(), file_);
  }
  void close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};
