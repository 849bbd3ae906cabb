/*
 * Copies a stored program line by line into a new output file, adding the framing bytes on the
 * way. The head and program start are compiled here because they may carry the program number; the
 * other elements arrive compiled. The first line is read before anything is written, so an empty
 * source leaves an empty output.
 */
#include "transmit/program_format.hpp"

#include <unistd.h>

#include <string>

#include "transmit/text_file.hpp"

namespace transmit {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Stringa RenumberFirstLine(std::string_view line, int number, std::string_view number_start) {
  if (number == no_program_number) return Stringa(line);
  size_t place;
  if (number_start.empty()) {
    place = 0;
  } else {
    size_t at = line.find(number_start);
    if (at == std::string_view::npos) return Stringa(line);
    place = at + number_start.size();
  }
  // Existing digits are skipped, so with number 77 and start text "O" the line "O1234 X" becomes
  // "O77 X", and "O X" becomes "O77 X".
  size_t end = place;
  while (end < line.size() && is_digit(line[end])) ++end;
  std::string out(line.substr(0, place));
  out += std::to_string(number);
  out += line.substr(end);
  return Stringa(std::string_view(out));
}

bool ContainsAny(std::string_view line, std::string_view list) {
  if (list.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    std::string_view item = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (item.size() > 99) item = item.substr(0, 99);
    // This is a plain substring test, so the item "M3" also matches a line holding "M30".
    if (line.find(item) != std::string_view::npos) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

int FormatProgram(const char* source, const char* output, int number, const TrxConfig& config,
                  const ProgramElements& elements) {
  unlink(output);
  TextFile in;
  if (!in.Open(source, TextFile::read)) return format_failed;
  TextFile out;
  if (!out.Open(output, TextFile::write)) return format_failed;
  Stringa line;
  if (!in.ReadLine(line)) return in.IoError() ? format_failed : format_empty_source;
  CompileElement(config.head.View(), number).Write(out);
  CompileElement(config.program_start.View(), number).Write(out);
  // Only this line is renumbered; the loop writes the later ones with their text unchanged.
  line = RenumberFirstLine(line.View(), number, config.number_start.View());

  // The text due after a matching line is held until the next line is about to be written, so a
  // match on the last line adds nothing. Likewise, no "before" text goes ahead of the first line.
  bool first = true, send_after_next = false;
  do {
    if (send_after_next) {
      send_after_next = false;
      elements.send_after.Write(out);
    }
    if (config.send_before_on && !first && ContainsAny(line.View(), config.end_before.View()))
      elements.send_before.Write(out);
    elements.line_start.Write(out);
    out.WriteBytes(line.View());
    elements.line_end.Write(out);
    if (config.send_after_on && ContainsAny(line.View(), config.end_after.View())) send_after_next = true;
    first = false;
  } while (in.ReadLine(line));

  elements.program_end.Write(out);
  elements.tail.Write(out);
  // ReadLine gives false both at the end and on an error; this tells them apart, so a partly read
  // source is reported as failed.
  const bool read_whole = !in.IoError();  // a source that could not be read whole never goes
  return out.Finish() && read_whole ? format_written : format_failed;
}

}  // namespace transmit
