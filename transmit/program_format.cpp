#include "transmit/program_format.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "transmit/text_file.hpp"

namespace transmit {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::FILE* CreateOutput(const char* output) {
  int fd = ::open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

void WriteBytes(std::FILE* f, std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
}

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
  std::FILE* out = CreateOutput(output);
  if (!out) return format_failed;
  Stringa line;
  if (!in.ReadLine(line)) {
    std::fclose(out);
    return in.IoError() ? format_failed : format_empty_source;
  }
  CompileElement(config.head.View(), number).Write(out);
  CompileElement(config.program_start.View(), number).Write(out);
  line = RenumberFirstLine(line.View(), number, config.number_start.View());

  bool first = true, send_after_next = false;
  do {
    if (send_after_next) {
      send_after_next = false;
      elements.send_after.Write(out);
    }
    if (config.send_before_on && !first && ContainsAny(line.View(), config.end_before.View()))
      elements.send_before.Write(out);
    elements.line_start.Write(out);
    WriteBytes(out, line.View());
    elements.line_end.Write(out);
    if (config.send_after_on && ContainsAny(line.View(), config.end_after.View())) send_after_next = true;
    first = false;
  } while (in.ReadLine(line));

  elements.program_end.Write(out);
  elements.tail.Write(out);
  const bool ok = !std::ferror(out) && !in.IoError();  // a source that could not be read whole never goes
  return std::fclose(out) == 0 && ok ? format_written : format_failed;
}

}  // namespace transmit
