#pragma once
// The worker's 8-bit string: an owned, NUL-terminated text with its capacity.
#include <cstddef>
#include <string_view>

#include "transmit/lib_object.hpp"

namespace transmit {

struct FormatTag {};
inline constexpr FormatTag formatted{};

class Stringa final : public LibObject {
 public:
  static constexpr int format_buffer = 5000;  // printf-style texts are cut to 4999 characters

  Stringa() : Stringa("") {}
  Stringa(const char* text);  // NOLINT: texts convert implicitly, as in the worker's code
  explicit Stringa(std::string_view text);
  // printf-style; an empty format gives an empty text.
  Stringa(FormatTag, const char* format, ...) __attribute__((format(printf, 3, 4)));
  Stringa(int count, char c);
  Stringa(const Stringa& other);
  Stringa& operator=(const Stringa& other);
  Stringa& operator=(const char* text);
  ~Stringa() override;

  const char* Text() const { return text_; }
  operator const char*() const { return text_; }  // NOLINT
  std::string_view View() const { return {text_, static_cast<size_t>(length_ - 1)}; }
  int Length() const { return length_ - 1; }  // without the NUL
  int Capacity() const { return capacity_; }
  bool Empty() const { return length_ <= 1; }

  Stringa& Append(std::string_view text);
  Stringa& Append(const char* text) { return Append(std::string_view(text ? text : "")); }
  Stringa& Append(const Stringa& other) { return Append(other.View()); }
  Stringa& Append(char c) { return Append(std::string_view(&c, 1)); }
  Stringa& AppendInt(int value);
  // Ends the text at `pos`; true when `pos` lay inside it.
  bool Cut(int pos);
  // Removes `count` characters from `pos`; a range outside the text is an assertion (nothing changes).
  bool Remove(int pos, int count);
  // Every character becomes `c`.
  void Fill(char c);

  LibObject* Clone() const override { return new Stringa(*this); }
  int SizeInBytes() const override { return capacity_ + 16; }

 private:
  void Assign(std::string_view text);
  void Reserve(int capacity);

  int capacity_ = 0;
  int length_ = 0;
  char* text_ = nullptr;
};

bool operator==(const Stringa& a, const Stringa& b);
inline bool operator==(const Stringa& a, const char* b) { return a.View() == std::string_view(b); }

}  // namespace transmit
