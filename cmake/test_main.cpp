// Test entry of every module: each test process runs in a fresh scratch folder of its own, so test
// cases that write files by relative name never meet when ctest runs them side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "carvex-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr || chdir(made) != 0) return 2;
  int result = RUN_ALL_TESTS();
  if (chdir(base.c_str()) == 0) std::filesystem::remove_all(made, ec);
  return result;
}
