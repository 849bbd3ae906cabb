/*
 * Makes a uniquely named folder while the object is constructed, throwing if that fails, and
 * deletes it in the destructor.
 */
#include "common/tests/support/scratch_folder.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

std::string made_folder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "carvex-scratch-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder could be made in " + base.string());
  return pattern;
}

}  // namespace

ScratchFolder::ScratchFolder() : path(made_folder()) {}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports failures without throwing filesystem errors.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string ScratchFolder::file(const std::string& name, const std::string& bytes) const {
  const std::string full = *this / name;
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}
