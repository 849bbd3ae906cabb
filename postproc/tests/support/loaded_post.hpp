#pragma once
// The post-processor library as Carvex uses it: a copy loaded from a folder of its own (with the
// data files asked for) and driven through its four entry points, and a test fixture with a fresh
// host session and a scratch folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/support/scratch_folder.hpp"
#include "platform/host/list.hpp"

namespace post::test {

// The build's folder of programs, libraries and the library's data files.
std::filesystem::path bin_folder();

// A copy of the library in a folder of its own (with the data files asked for), loaded as Carvex
// loads it. Each copy is a library instance of its own, so every test starts from a fresh load.
class LoadedPost {
 public:
  LoadedPost(const std::filesystem::path& folder, bool messages, bool machine, const std::string& par = "");
  ~LoadedPost();
  LoadedPost(const LoadedPost&) = delete;
  LoadedPost& operator=(const LoadedPost&) = delete;
  bool loaded() const { return handle_ && init && set_menu_base && set_machining && exec_menu; }

  // PPInit and the menu base 21, as Carvex starts the library.
  void start();
  void select(const std::vector<uint32_t>& ids);

  int16_t (*init)() = nullptr;
  int16_t (*set_menu_base)(int) = nullptr;
  int (*set_machining)(List<uint32_t>*) = nullptr;
  int16_t (*exec_menu)(int) = nullptr;

 private:
  void* handle_ = nullptr;
};

// A fresh host session (millimetres) and an empty scratch folder `dir` per test.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static int count_lines(const std::string& text);
  static std::string log_text();
  // The script line of a file dialog's answer.
  static std::string file(const std::string& path) { return "file \"" + path + "\"\n"; }
  static std::string read(const std::filesystem::path& p);
  ScratchFolder folder;
  std::filesystem::path dir = folder.path;
};

}  // namespace post::test
