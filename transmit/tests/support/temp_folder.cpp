/*
 * Reads and writes test files and, through two guard objects, switches the current folder and the
 * message log for the length of a scope.
 */
#include "transmit/tests/support/temp_folder.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "transmit/assertion.hpp"

namespace transmit::testing {

// Binary mode keeps CR LF and control bytes as given; an existing file is replaced.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file also reads as "", so a test that must tell it from an empty one needs FileExists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

InFolder::InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
  // The error code keeps a failed change of folder from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

MessageLog::MessageLog() : path_(folder_ / "messages.log") { setenv(message_log_variable, path_.c_str(), 1); }

MessageLog::~MessageLog() { unsetenv(message_log_variable); }

std::vector<std::string> MessageLog::Lines() const { return FileLines(path_); }

// Counts lines, not occurrences: a line with the text twice adds one.
int MessageLog::Count(const std::string& text) const {
  int n = 0;
  for (const auto& line : Lines())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace transmit::testing
