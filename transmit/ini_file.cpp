/*
 * Looks up settings by scanning the open file from its start on each call, with nothing cached, so
 * lookups may come in any order.
 */
#include "transmit/ini_file.hpp"

#include <string>

#include "transmit/assertion.hpp"

namespace transmit {

static bool is_section_line(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool IniFile::Open(const char* path) {
  if (file_.Open(path, TextFile::read_creating)) return true;
  ReportAssertion("LIBRERIE\\INIFILE", 19);
  return false;
}

void IniFile::Close() { file_.Close(); }

bool IniFile::Lookup(const char* section, const char* key, Stringa& value) {
  if (!file_.IsOpen()) return false;
  file_.Rewind();
  std::string line;
  bool in_section = false;
  const std::string_view wanted_section(section), wanted_key(key);
  while (file_.ReadPiece(max_line, line)) {
    if (!in_section) {
      in_section = is_section_line(line) && std::string_view(line).substr(1, line.size() - 2) == wanted_section;
      continue;
    }
    // The next section line ends the search, so a later section of the same name is never
    // consulted.
    if (is_section_line(line)) return false;
    size_t eq = line.find('=');
    if (eq != std::string::npos && std::string_view(line).substr(0, eq) == wanted_key) {
      // Only the first "=" separates: "A=B=C" gives "B=C". Blanks around it are kept, so "A =B"
      // does not match key "A".
      value = Stringa(std::string_view(line).substr(eq + 1));
      return true;
    }
  }
  return false;
}

}  // namespace transmit
