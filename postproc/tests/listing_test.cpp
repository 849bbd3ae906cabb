// The listing "PRINT.DOC" of a machine file.
#include "postproc/listing.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"
#include "postproc/tests/support/loaded_post.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using host::testing::log_has;

// The current folder for the length of a scope.
struct InFolder {
  explicit InFolder(const fs::path& d) : back(fs::current_path()) { fs::current_path(d); }
  ~InFolder() { fs::current_path(back); }
  fs::path back;
};

class ListingFile : public LibraryTest {};

TEST_F(ListingFile, TheBundledMachineFileListsAsItsFixture) {
  std::ofstream(dir / "PRINT.DOC") << "an older listing\n";
  {
    InFolder here(dir);
    LoadedPost post(dir / "lib", true, true);
    ASSERT_TRUE(post.loaded());
    post.start();
    post.exec_menu(30);
    const std::string listing = read(dir / "PRINT.DOC");
    std::ifstream fixture(fs::path(CARVEX_SOURCE_DIR) / "postproc/tests/data/FANUC0M.listing");
    std::vector<std::string> expected;
    for (std::string line; std::getline(fixture, line);) expected.push_back(line);
    ASSERT_GT(expected.size(), 40u);
    ASSERT_EQ(listing.substr(listing.size() - 2), "\r\n");
    const std::vector<std::string> lines = crlf_lines(listing);
    ASSERT_EQ(lines.size(), expected.size()) << listing;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
      EXPECT_EQ(lines[i].find('\n'), std::string::npos) << "line " << i + 1;
    }
    // The header names no editor and there is no NUVEX.PAR: the listing goes to "notepad.exe".
    EXPECT_TRUE(log_has("start \"notepad.exe\" \"" + (dir / "PRINT.DOC").string() + "\"")) << log_text();
  }
  EXPECT_FALSE(fs::exists(dir / "PRINT.DOC"));  // this process wrote it: gone with the library
}

class Listing : public PostFixture, public ::testing::Test {};

TEST_F(Listing, PagesInUseAreNumberedFromOneAndPageFiveIsNeverListed) {
  MachineFile mf = standard_machine("");
  set_field_text(mf.formats[2][1].name, "G");                   // page 2: address 2 named
  set_field_text(mf.formats[3][4].name, "X");                   // page 3: only address 5 named
  set_field_text(mf.formats[5][0].name, "N");                   // page 5
  mf.formats[0][13] = AddressFormat{0x8000 | 0x0060 | 0x0203, {}};  // address 14: flags, no name
  set_field_text(mf.descriptions[4], "x axis");
  const std::string text = PPListingText(mf, "$STARTPP\0\"%\"\0\0TAIL"s);
  const std::vector<std::string> lines = crlf_lines(text);
  auto count = [&](const std::string& s) { return std::count(lines.begin(), lines.end(), s); };
  EXPECT_EQ(count("m313 %d 1  :  N    X Y Z F S"), 1) << text;
  EXPECT_EQ(count("m313 %d 3  :   G       "), 1) << text;
  EXPECT_EQ(text.find("m313 %d 4"), std::string::npos);
  EXPECT_EQ(text.find("m313 %d 6"), std::string::npos);
  EXPECT_EQ(count("  1 - N         0  0  0  0  0  0  0  0  4  b  0   "), 1) << text;
  EXPECT_EQ(count("  5 - X         0  0  0  0  0  0  0  0  4  .  3   x axis"), 1) << text;
  EXPECT_EQ(count(" 14 -           1  0  0  0  0  0  0  0  2  c  3   "), 1) << text;
  // The event text closes the listing, line by line; its last line has no NUL.
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"m423 %d", "", "$STARTPP", "\"%\"", "", "TAIL"}));
  EXPECT_EQ(lines.front(), "TEST CONTROL");
  const std::string to_50(43, '_');  // "m360 %d" padded to 50 characters
  EXPECT_EQ(count("m360 %d" + to_50 + "0"), 1);
  EXPECT_EQ(count("m321 %d" + to_50 + "8000"), 1);
}

}  // namespace
}  // namespace post::test
