#pragma once
// Folder listing with wildcards, as the worker's file system gave it: names match case-insensitively,
// entries come sorted case-insensitively by name.
#include <string>
#include <vector>

#include "transmit/stringa.hpp"

namespace transmit {

class DirScan {
 public:
  // Attribute masks: folders (real directories, "." and ".." included; links to folders are not
  // folders), and plain files (regular files, also through a link, that are not hidden: a name
  // beginning with "." is hidden).
  static constexpr int folders = 16;
  static constexpr int plain_files = 0x9A1;

  // `pattern` is a folder, a separator ("\" or the native one) and a wildcard name; without a
  // separator the current folder is listed. False when the folder cannot be read.
  bool Start(const char* pattern, int mask);
  // The next entry: its full path (the folder as given, a separator, the name). False at the end.
  bool Next(Stringa& full_path);
  // The name of the entry that Next gave last.
  const std::string& Name() const { return current_; }

 private:
  std::string folder_;  // with its trailing separator, or ""
  std::vector<std::string> names_;
  size_t next_ = 0;
  std::string current_;
};

// The name of the plain file in `folder` ("" = the current one) whose name equals `name` up to case,
// or "" when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

}  // namespace transmit
