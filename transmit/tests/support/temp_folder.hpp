#pragma once
// Test helpers: the shared scratch folder, files written and read byte-exact, and the
// worker's message log captured.
#include <string>
#include <vector>

#include "common/tests/support/scratch_folder.hpp"

namespace transmit::testing {

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The lines of a text file without their '\n' (none when the file is missing).
std::vector<std::string> FileLines(const std::string& path);

// Runs the current test in `folder` and goes back afterwards.
class InFolder {
 public:
  explicit InFolder(const std::string& folder);
  ~InFolder();

 private:
  std::string previous_;
};

// Points VELDO_MSG_LOG at a file of its own for its lifetime.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  const std::string& Path() const { return path_; }
  std::vector<std::string> Lines() const;
  // Number of lines that hold `text`.
  int Count(const std::string& text) const;

 private:
  ScratchFolder folder_;
  std::string path_;
};

}  // namespace transmit::testing
