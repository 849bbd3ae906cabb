/*
 * Searches a folder tree for programs, ignoring case in names. The constructor resolves the root
 * once, and Inside compares the resolved form of each folder or file with it, so a link or ".."
 * leading out of the tree is rejected. FindDirectory and FindProgram go depth first, FindProgram
 * trying FindInArchive in each folder when archive mode is on; Matching lists a single folder.
 * Without a usable root, Inside refuses every path and the searches find nothing.
 */
#include "transmit/program_search.hpp"

#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "transmit/dir_scan.hpp"
#include "transmit/text_file.hpp"

namespace transmit {

namespace {

// realpath resolves links and dot steps and fails for a path that does not exist; the empty string
// stands for that failure.
std::string Canonical(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string Child(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because the views need not end in a NUL; strncasecmp then stays
  // within both.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Names of the plain files of `folder` that match `wildcard`, in name order.
std::vector<std::string> PlainFiles(const std::string& folder, const std::string& wildcard) {
  std::vector<std::string> names;
  DirScan scan;
  if (!scan.Start(Child(folder, wildcard).c_str(), DirScan::plain_files)) return names;
  Stringa path;
  while (scan.Next(path)) names.push_back(scan.Name());
  return names;
}

std::string WithoutLastExtension(std::string_view name) {
  // Only the last extension goes: "P12.OLD.NC" gives "P12.OLD".
  size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

std::optional<std::string> ArchiveHeaderName(std::string_view header) {
  // The name field fills bytes 6 to 55, so a shorter header cannot hold it whole. A name that uses
  // all 50 bytes has no NUL.
  if (header.size() < 56) return std::nullopt;
  std::string_view field = header.substr(6, 50);
  size_t nul = field.find('\0');
  return std::string(nul == std::string_view::npos ? field : field.substr(0, nul));
}

ProgramSearch::ProgramSearch(const std::string& root, bool archive)
    : root_(root), canonical_root_(root.empty() ? std::string() : Canonical(root)), archive_(archive) {
  struct stat st {};
  if (!canonical_root_.empty() && (stat(canonical_root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    canonical_root_.clear();
}

bool ProgramSearch::Inside(const std::string& path) const {
  if (canonical_root_.empty()) return false;
  const std::string real = Canonical(path);
  if (real.empty()) return false;
  if (real == canonical_root_) return true;
  // The closing slash keeps a sibling out: with root "/data/prg", the path "/data/prg2/A" must not
  // pass. The root "/" already ends in one.
  const std::string prefix = canonical_root_ == "/" ? "/" : canonical_root_ + "/";
  return real.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> ProgramSearch::Subfolders(const std::string& folder, bool with_dots) const {
  std::vector<std::string> names;
  DirScan scan;
  if (!scan.Start(Child(folder, "*").c_str(), DirScan::folders)) return names;
  Stringa path;
  while (scan.Next(path))
    if (with_dots || (scan.Name() != "." && scan.Name() != "..")) names.push_back(scan.Name());
  return names;
}

// Matches the first item of the path among the direct subfolders and looks for the rest below the
// match, then tries the whole path again in each subfolder. As the rest is searched in the same
// way, "A/B" can also find A/X/B when A has no B that matches directly.
std::optional<std::string> ProgramSearch::FindDirectory(const std::string& folder, std::string_view path,
                                                        char sep) const {
  if (!Inside(folder)) return std::nullopt;  // "..": never look outside the root
  const size_t cut = path.find(sep);
  const std::string_view first = path.substr(0, cut);
  const std::string_view rest = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  // Dot entries are included so that a path may contain "..". Each match uses up one item of the
  // path, so this recursion ends.
  for (const auto& name : Subfolders(folder, true)) {
    if (!SameName(name, first)) continue;
    const std::string below = Child(folder, name);
    std::optional<std::string> found;
    if (cut == std::string_view::npos) {
      if (Inside(below)) found = below;
    } else {
      found = FindDirectory(below, rest, sep);
    }
    if (found) return found;
  }
  // Dot entries must stay out here: the path is passed on whole, and "." would lead back into the
  // same folder without end.
  for (const auto& name : Subfolders(folder, false))
    if (auto found = FindDirectory(Child(folder, name), path, sep)) return found;
  return std::nullopt;
}

std::optional<std::string> ProgramSearch::FindProgram(const std::string& folder, std::string_view name) const {
  if (!Inside(folder)) return std::nullopt;
  const size_t dot = name.find('.');
  // The wildcard keeps everything from the first dot, so "P12.NC" scans "*.NC"; a name without a
  // dot scans "*".
  std::string wildcard("*");
  if (dot != std::string_view::npos) wildcard.append(name.substr(dot));
  const std::string bare = WithoutLastExtension(name);
  for (const auto& file : PlainFiles(folder, wildcard)) {
    const bool hit = SameName(file, name) || (file.find('.') == std::string::npos && SameName(file, bare));
    if (hit && Inside(Child(folder, file))) return Child(folder, file);
  }
  // The archive is tried after the folder's own file names and before its subfolders, so a hit in
  // a nearer folder wins.
  if (archive_)
    if (auto found = FindInArchive(folder, name)) return found;
  for (const auto& sub : Subfolders(folder, false))
    if (auto found = FindProgram(Child(folder, sub), name)) return found;
  return std::nullopt;
}

// The stored name sits in a header file, and the program is the ".NC" file with the header file's
// base name. Asked for "P12.NC", a header "0007.~dr" holding "P12" leads to "0007.NC". An
// unreadable or short header, or a missing program, just moves the search to the next file.
std::optional<std::string> ProgramSearch::FindInArchive(const std::string& folder, std::string_view name) const {
  const std::string key = WithoutLastExtension(name);
  for (const char* wildcard : {"*.~dr", "*.~db"}) {
    for (const auto& file : PlainFiles(folder, wildcard)) {
      const std::string path = Child(folder, file);
      TextFile archived(path.c_str(), TextFile::read);
      if (archived.Failed()) continue;
      char header[56];
      const std::size_t got = archived.ReadBytes(header, sizeof header);
      archived.Close();
      auto stored = ArchiveHeaderName(std::string_view(header, got));
      if (!stored || !SameName(*stored, key)) continue;
      const std::string program = FindFileNoCase(folder, WithoutLastExtension(file) + ".NC");
      if (!program.empty() && Inside(Child(folder, program))) return Child(folder, program);
    }
  }
  return std::nullopt;
}

std::vector<std::string> ProgramSearch::Matching(const std::string& folder, std::string_view pattern) const {
  std::string wildcard(pattern);
  // A pattern with no dot gets the default extension, so "P*" becomes "P*.NC"; a pattern with a
  // dot is used as it is.
  if (wildcard.find('.') == std::string::npos) wildcard += ".NC";
  std::vector<std::string> out;
  for (const auto& file : PlainFiles(folder, wildcard))
    if (Inside(Child(folder, file))) out.push_back(Child(folder, file));
  return out;
}

}  // namespace transmit
