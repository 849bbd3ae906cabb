/*
 * Lists folders by wildcard and finds single files regardless of case on a case-sensitive file
 * system. Start reads, filters and sorts the whole folder at once, and Next then walks that stored
 * list, so entries created or deleted in between do not change it. The lookup function works
 * without a scan but shares the plain-file test and the sort order.
 */
#include "transmit/dir_scan.hpp"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/win32/native_path.hpp"

namespace transmit {

namespace {

bool is_folder(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link to a folder is not a folder here.
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_plain_file(const std::string& path, const std::string& name) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts, while one to a folder or a missing
  // target does not.
  return !name.empty() && name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool meets_mask(const std::string& path, const std::string& name, int mask) {
  if (mask & DirScan::folders) return is_folder(path);
  return !is_folder(path) && is_plain_file(path, name);
}

bool before_nocase(const std::string& a, const std::string& b) {
  int c = strcasecmp(a.c_str(), b.c_str());
  // Names equal up to case are ordered by their bytes, "A.NC" before "a.nc", so the result does
  // not depend on the order readdir gives.
  return c != 0 ? c < 0 : a < b;
}

std::vector<std::string> list_folder(const std::string& folder, const std::string& wildcard, int mask) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    if (meets_mask(folder + name, name, mask)) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), before_nocase);
  return names;
}

}  // namespace

bool DirScan::Start(const char* pattern, int mask) {
  std::string native = platform::native_path(pattern ? pattern : "");
  size_t cut = native.rfind(platform::native_separator);
  folder_ = cut == std::string::npos ? std::string() : native.substr(0, cut + 1);
  std::string wildcard = cut == std::string::npos ? native : native.substr(cut + 1);
  // Cleared before the folder is checked, so after a failed Start, Next returns false instead of
  // old entries.
  names_.clear();
  next_ = 0;
  struct stat st {};
  if (stat(folder_.empty() ? "." : folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  names_ = list_folder(folder_, wildcard, mask);
  return true;
}

bool DirScan::Next(Stringa& full_path) {
  if (next_ >= names_.size()) return false;
  current_ = names_[next_++];
  full_path = Stringa(std::string_view(folder_ + current_));
  return true;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::string dir = folder.empty() ? std::string() : platform::join_path(folder, "");
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::vector<std::string> hits;
  while (dirent* e = readdir(d))
    if (strcasecmp(e->d_name, name.c_str()) == 0 && is_plain_file(dir + e->d_name, e->d_name)) hits.push_back(e->d_name);
  closedir(d);
  if (hits.empty()) return {};
  // An exact match wins; otherwise the first in listing order.
  auto exact = std::find(hits.begin(), hits.end(), name);
  if (exact != hits.end()) return *exact;
  std::sort(hits.begin(), hits.end(), before_nocase);
  return hits.front();
}

}  // namespace transmit
