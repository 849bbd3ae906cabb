// The event text between the machine file (NUL-terminated lines) and the editor's file (CR LF).
#include "postproc/event_text_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/tests/support/scratch_folder.hpp"
#include "postproc/machine_file_layout.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The s suffix keeps the NULs inside the literals; built from a plain literal, a string would end
// at its first NUL.
TEST(EventTextFile, TheEditorGetsOneCrLfLinePerStoredLine) {
  struct Case {
    std::string stored, edited;
  } cases[] = {
      {"$STARTPP\0\"%\"\0"s, "$STARTPP\r\n\"%\"\r\n"},
      {"A\0\0B\0"s, "A\r\n\r\nB\r\n"},  // an empty line stays a line
      {"", ""},
      {"A\0LAST"s, "A\r\nLAST\r\n"},   // a last line without its NUL ends at the bytes read
  };
  for (const Case& c : cases) EXPECT_EQ(editor_text(c.stored), c.edited) << c.edited;
}

TEST(EventTextFile, EditedLinesComeBackNulTerminatedWhateverTheirEnds) {
  struct Case {
    std::string edited, stored;
  } cases[] = {
      {"A\r\nB\r\n", "A\0B\0"s},
      {"A\nB\n", "A\0B\0"s},
      {"A\rB\r", "A\0B\0"s},
      {"A\r\nB\nC\rD", "A\0B\0C\0D\0"s},  // mixed, and a last line without its end
      {"A\r\n\r\n\nB", "A\0\0\0B\0"s},
      {"\n\r", "\0\0"s},                   // LF then CR: two line ends
      {"", ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that the empty text proves the output is replaced and not just left
    // alone.
    std::string stored = "untouched";
    ASSERT_TRUE(stored_event_text(c.edited, event_text_size, stored)) << c.edited;
    EXPECT_EQ(stored, c.stored) << c.edited;
    EXPECT_EQ(editor_text(stored), editor_text(c.stored));
  }
}

TEST(EventTextFile, ATextThatWouldNotFitIsRefusedWhole) {
  // The limit applies to the stored form: CR LF becomes one NUL, so these 32001 edited bytes take
  // exactly 32000.
  const std::string fits = std::string(31999, 'x') + "\r\n";  // 32000 bytes stored
  std::string stored;
  ASSERT_TRUE(stored_event_text(fits, event_text_size, stored));
  EXPECT_EQ(stored.size(), 32000u);
  stored = "kept";
  // Both texts need 32001 bytes: here the NUL added to the unended line is one too many, below it
  // is the NUL of an extra empty line.
  EXPECT_FALSE(stored_event_text(std::string(32000, 'x'), event_text_size, stored));
  EXPECT_FALSE(stored_event_text(fits + "\r\n", event_text_size, stored));
  EXPECT_EQ(stored, "kept");
}

TEST(EventTextFile, WritingCutsTheFileAfterTheTextAndKeepsWhatIsBeforeIt) {
  ScratchFolder folder;
  const fs::path dir = folder.path;
  const fs::path file = dir / "M.CFG";
  // The filler stands for all that precedes the event text, so a byte changed or moved there shows
  // in the comparison.
  std::string image(event_text_offset, '\x5a');
  image += "OLD LINE\0OLD LINE 2\0"s;
  std::ofstream(file, std::ios::binary) << image;
  // The new text has 4 bytes and the old one 20; without cutting the file, the tail of the old
  // lines would be read back as event text.
  ASSERT_TRUE(write_stored_event_text(file.string(), "NEW\0"s));
  const std::string after = PostFixture::read_file(file);
  EXPECT_EQ(after, std::string(event_text_offset, '\x5a') + "NEW\0"s);
  std::string read;
  ASSERT_TRUE(read_stored_event_text(file.string(), read));
  EXPECT_EQ(read, "NEW\0"s);
  // An empty text still cuts the file, which then ends exactly where the event text would start.
  ASSERT_TRUE(write_stored_event_text(file.string(), ""));
  EXPECT_EQ(fs::file_size(file), event_text_offset);
  // Writing needs an existing machine file and must not create one that holds nothing but event
  // text.
  EXPECT_FALSE(write_stored_event_text((dir / "NONE.CFG").string(), "X\0"s));
  EXPECT_FALSE(fs::exists(dir / "NONE.CFG"));
  EXPECT_FALSE(read_stored_event_text((dir / "NONE.CFG").string(), read));
}

}  // namespace
}  // namespace post::test
