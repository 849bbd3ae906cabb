#pragma once
// A test's own folder: made fresh (mode 0700) under the system's temporary folder and removed
// with everything in it when the helper goes, also when a failed assertion ends the test early.
#include <string>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  // Writes `bytes` to `name` inside the folder as they stand; returns the file's path.
  std::string file(const std::string& name, const std::string& bytes) const;

  const std::string path;
};
