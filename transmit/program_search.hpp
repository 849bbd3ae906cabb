#pragma once
// Finding requested folders and programs below the search root, and in archive headers. Names
// match case-insensitively; folders are scanned in name order; links to folders are never entered.
// Every result is checked against the root: a path whose real location lies outside it (through
// "..", an absolute name or a link) is never given.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace transmit {

class ProgramSearch {
 public:
  // `root` is native; `archive` lets the search read archive headers.
  ProgramSearch(const std::string& root, bool archive);

  bool RootExists() const { return !canonical_root_.empty(); }
  const std::string& Root() const { return root_; }
  // True when `path` exists and its real location is the root or below it.
  bool Inside(const std::string& path) const;

  // The folder `path` (parts split by `sep`) below `folder`: first among its subfolders, else below
  // each of them.
  std::optional<std::string> FindDirectory(const std::string& folder, std::string_view path, char sep) const;
  // The program `name` in `folder`, else in its archive headers (with the archive flag), else below
  // its subfolders.
  std::optional<std::string> FindProgram(const std::string& folder, std::string_view name) const;
  // The ".NC" file of the archive header (".~dr", then ".~db") in `folder` that names `name`
  // without its extension; only when that ".NC" file exists.
  std::optional<std::string> FindInArchive(const std::string& folder, std::string_view name) const;
  // The plain files of `folder` that match `pattern` (".NC" appended when it has no ".").
  std::vector<std::string> Matching(const std::string& folder, std::string_view pattern) const;

 private:
  std::vector<std::string> Subfolders(const std::string& folder, bool with_dots) const;

  std::string root_;
  std::string canonical_root_;
  bool archive_;
};

// The name stored in a 56-byte archive header: the text from offset 6, NUL-terminated, at most 50
// bytes. None when the header is shorter than 56 bytes.
std::optional<std::string> ArchiveHeaderName(std::string_view header);

}  // namespace transmit
