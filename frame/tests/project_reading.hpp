#pragma once
// Test helper: a project file read back as it stands, line by line: its sections with their key
// lines, each value list split at the commas outside double quotes (texts lose their quotes).
#include <string>
#include <vector>

#include "frame/tests/tp_records.hpp"

namespace frame_test {

struct ProjectKey {
  std::string key;
  std::vector<std::string> values;
};

struct ProjectSectionText {
  std::string title;
  std::vector<ProjectKey> keys;
};

inline std::vector<std::string> split_values(const std::string& text) {
  std::vector<std::string> values(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      values.emplace_back();
    else
      values.back() += c;
  }
  return values;
}

// The sections in file order; lines before the first section and lines that are neither
// sections nor keys (other than blank lines) go to `other`.
inline std::vector<ProjectSectionText> read_project(const std::string& path,
                                                    std::vector<std::string>* other = nullptr) {
  const std::string text = file_bytes(path);
  std::vector<ProjectSectionText> sections;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << at;
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    const size_t eq = line.find('=');
    if (!line.empty() && line.front() == '[' && line.back() == ']')
      sections.push_back({line, {}});
    else if (eq != std::string::npos && !sections.empty() && line.front() != ';')
      sections.back().keys.push_back({line.substr(0, eq), split_values(line.substr(eq + 1))});
    else if (!line.empty() && other)
      other->push_back(line);
  }
  return sections;
}

}  // namespace frame_test
