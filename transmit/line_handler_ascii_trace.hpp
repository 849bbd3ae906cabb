#pragma once
// The ASCII trace of a reception: a characters line showing each byte in four columns and a codes
// line with its decimal value below it.
#include <cstdint>
#include <string>

namespace transmit {

class AsciiTrace {
 public:
  // Adds one received byte to both lines.
  void Add(std::uint8_t byte);
  // True when the characters line is long enough to be written out.
  bool Full() const { return chars_.size() > 60; }
  bool Empty() const { return chars_.empty(); }
  const std::string& Chars() const { return chars_; }
  const std::string& Codes() const { return codes_; }
  void Clear();

 private:
  std::string chars_;
  std::string codes_;
};

// "   G" for a printable byte (32..127), "  CR" for a control byte, " ???" above 127.
std::string AsciiTraceCell(std::uint8_t byte);

}  // namespace transmit
