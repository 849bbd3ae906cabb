#pragma once
// Program elements: the raw bytes that frame a program on the line, compiled from the settings'
// texts with their small escape syntax.
#include <string>
#include <string_view>

#include "transmit/text_file.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {

class PrgElem {
 public:
  PrgElem() = default;
  virtual ~PrgElem() = default;

  void Reset() { bytes_.clear(); }
  void Append(unsigned char byte) { bytes_.push_back(static_cast<char>(byte)); }
  void Append(std::string_view text) { bytes_.append(text); }
  int Length() const { return static_cast<int>(bytes_.size()); }
  bool Empty() const { return bytes_.empty(); }
  // The byte at `index`; 0 past the end.
  unsigned char At(int index) const {
    return index >= 0 && index < Length() ? static_cast<unsigned char>(bytes_[index]) : 0;
  }
  bool Contains(unsigned char byte) const { return bytes_.find(static_cast<char>(byte)) != std::string::npos; }
  const std::string& Bytes() const { return bytes_; }
  // Writes every byte to `out` (nothing when empty); false on a write error.
  bool Write(TextFile& out) const;

 private:
  std::string bytes_;
};

inline constexpr int no_program_number = -1;

// Compiles an element text: "#" the program number (-1 counts as 1), "#d" the number blank-padded
// to d columns, "$<digits>" one byte of that code, "$c" the character c (a "$" at the end gives
// nothing), "[n,text]" the text compiled n times, anything else itself. A "[" without "," or "]"
// after it is an assertion, and compiling stops there; so is a repeat that would make the element
// longer than 64 KiB (the repeats that fit are kept).
PrgElem CompileElement(std::string_view text, int number);

// The ten elements of a machine line, compiled from its settings with no program number.
struct ProgramElements {
  PrgElem ignore, ignore_rx, head, tail, program_start, program_end, line_start, line_end, send_before,
      send_after;

  static ProgramElements Compile(const TrxConfig& config);
};

}  // namespace transmit
