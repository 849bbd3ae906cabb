/*
 * Turns element texts with escapes into the raw bytes sent around a program. CompileElement walks
 * the text once from left to right and calls itself for the body of a repeat.
 * ProgramElements::Compile runs it over the ten configured texts without a program number; a
 * caller that has a number compiles the text itself.
 */
#include "transmit/prg_elem.hpp"

#include "transmit/assertion.hpp"
#include "transmit/decimal.hpp"

namespace transmit {

namespace {

constexpr const char* source = "CTXRX\\PRGELEM";
// The most bytes a repeat may make: far beyond any leader of blank tape, and a settings line such
// as "[2000000000,$0]" cannot take the worker's memory.
constexpr size_t longest_element = 65536;
constexpr int element_too_long_line = 94;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void AppendNumber(PrgElem& elem, int number, int width) {
  // The width is a minimum: 12 in width 5 gives three blanks and "12", while 1234 in width 2 keeps
  // all four digits.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, number == no_program_number ? 1 : number);
  elem.Append(std::string_view(buf));
}

}  // namespace

bool PrgElem::Write(TextFile& out) const { return bytes_.empty() || out.WriteBytes(bytes_); }

PrgElem CompileElement(std::string_view text, int number) {
  PrgElem elem;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '#') {
      if (i + 1 < text.size() && is_digit(text[i + 1])) {
        AppendNumber(elem, number, text[i + 1] - '0');
        i += 2;
      } else {
        AppendNumber(elem, number, 0);
        i += 1;
      }
    } else if (c == '$') {
      ++i;
      if (i >= text.size()) break;  // a "$" at the end adds nothing
      if (is_digit(text[i])) {
        // All digits that follow belong to the code. The mask at each digit keeps a long run from
        // overflowing, and only the low byte is stored: "$300" gives 44.
        unsigned code = 0;
        while (i < text.size() && is_digit(text[i])) code = (code * 10 + static_cast<unsigned>(text[i++] - '0')) & 0xFFFFu;
        elem.Append(static_cast<unsigned char>(code & 0xFF));
      } else {
        elem.Append(static_cast<unsigned char>(text[i++]));
      }
    } else if (c == '[') {
      const size_t comma = text.find(',', i + 1);
      if (comma == std::string_view::npos) {
        ReportAssertion(source, 88);
        break;
      }
      // The first "]" after the comma ends the repeat, so repeats do not nest. In "[2,[3,A]]" the
      // body is "[3,A", which reports an assertion and compiles to nothing, and the last "]" is
      // then added as an ordinary character.
      const size_t close = text.find(']', comma + 1);
      if (close == std::string_view::npos) {
        ReportAssertion(source, 90);
        break;
      }
      const int count = DecimalValue(text.substr(i + 1, comma - i - 1));
      const PrgElem inner = CompileElement(text.substr(comma + 1, close - comma - 1), no_program_number);
      // An empty body skips the loop, so a huge count costs nothing. The limit applies to the
      // whole element: a 3-byte body in an empty element fits 21845 times (65535 bytes). The break
      // leaves only this loop, and text after the "]" is still compiled.
      for (int n = 0; n < count && !inner.Empty(); ++n) {
        if (static_cast<size_t>(elem.Length() + inner.Length()) > longest_element) {
          ReportAssertion(source, element_too_long_line);
          break;
        }
        elem.Append(std::string_view(inner.Bytes()));
      }
      i = close + 1;
    } else {
      elem.Append(static_cast<unsigned char>(c));
      ++i;
    }
  }
  return elem;
}

ProgramElements ProgramElements::Compile(const TrxConfig& config) {
  ProgramElements e;
  e.ignore = CompileElement(config.ignore.View(), no_program_number);
  e.ignore_rx = CompileElement(config.ignore_rx.View(), no_program_number);
  e.head = CompileElement(config.head.View(), no_program_number);
  e.tail = CompileElement(config.tail.View(), no_program_number);
  e.program_start = CompileElement(config.program_start.View(), no_program_number);
  e.program_end = CompileElement(config.program_end.View(), no_program_number);
  e.line_start = CompileElement(config.line_start.View(), no_program_number);
  e.line_end = CompileElement(config.line_end.View(), no_program_number);
  e.send_before = CompileElement(config.send_before.View(), no_program_number);
  e.send_after = CompileElement(config.send_after.View(), no_program_number);
  return e;
}

}  // namespace transmit
