/*
 * Checks that the bytes of a machine file and the state loaded into `pp` agree in both directions.
 * The tests build a file image or take the fixture's standard machine, store it, load it, and then
 * look at the tables, the event text or the bytes written back. Loading and saving share
 * `pp.machine_path`, so a save goes to the file loaded last unless a test changes the path in
 * between. Further tests run the header checks, the reset and some events directly on the loaded
 * state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "postproc/interpreter.hpp"
#include "postproc/machine_file_commands.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;

class MachineFileTest : public PostFixture, public ::testing::Test {
 protected:
  // The stream is a temporary, so it is flushed and closed at the end of its statement and the
  // file is complete before the path is returned.
  fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return p;
  }
  std::vector<uint8_t> read(const fs::path& p) {
    std::string s = read_file(p);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  // The path stays in `pp` after the call, and a later PPSaveMachineFile writes to that same file.
  short load_path(const fs::path& p) {
    pp.machine_path = p.string();
    return PPLoadMachineFile(pp);
  }
  // A file image whose every byte up to the event text is set, texts without NULs included.
  static std::vector<uint8_t> patterned(int16_t pair_count, size_t pair_bytes) {
    // The image ends right after the pairs, as a file without event text does; a case with events
    // has to pad it up to the text itself.
    std::vector<uint8_t> b(pairs_offset + pair_bytes);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + 3);
    // The count is stored low byte first. The cast to uint16_t keeps the sign bits out of the
    // shift: -4 is 0xFFFC and gives FC FF, 397 is 0x018D and gives 8D 01.
    b[576] = uint8_t(pair_count), b[577] = uint8_t(uint16_t(pair_count) >> 8);
    return b;
  }
};

TEST_F(MachineFileTest, LoadThenSaveGivesTheSameBytes) {
  // `pair_bytes` is 4 for each pair that the file holds, so 3 pairs take 12 bytes and the full
  // table of 250 takes 1000. A negative count has to survive the round trip as it is, with no pair
  // stored.
  struct Case { int16_t count; size_t pair_bytes; const char* events; } cases[] = {
      {3, 12, "$STARTPP\n\"%\"\n$ENDPP\n\"%\""},
      {0, 0, ""},
      {250, 1000, "$USER\nX=1"},
      {397, 1000, "$STARTPP"},  // the header keeps its count, the table holds 250
      {-4, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> image = patterned(c.count, c.pair_bytes);
    // Without events the image stays at its short length, so the comparison also fails if a save
    // pads the file up to the text offset.
    if (*c.events) {
      // The gap behind a short pair table is zero: with 3 pairs, bytes 12012 to 12999. A save has
      // to write zeros there to match.
      image.resize(event_text_offset, 0);
      std::vector<char> t = event_text(c.events);
      image.insert(image.end(), t.begin(), t.end());
    }
    fs::path p = write("ROUND.CFG", image);
    ASSERT_EQ(load_path(p), 0) << c.count;
    EXPECT_EQ(pp.mf.header.pair_count, c.count);
    ASSERT_EQ(PPSaveMachineFile(pp), 0);
    EXPECT_EQ(read(p), image) << c.count;
    EXPECT_EQ(machine_file_image(pp.mf).size(), image.size()) << c.count;
  }
}

TEST_F(MachineFileTest, FieldsSitAtTheirOffsets) {
  MachineFile mf = standard_machine("");
  set_field_text(mf.header.block_end, "END");
  mf.header.block_increment = 10;
  // Each byte of this value is different, so a swapped byte order shows: low byte first it is
  // stored as 4, 3, 2, 1.
  mf.header.max_chars = 0x01020304;
  mf.header.max_spindle = 1.5f;
  mf.formats[5][98].flags = 0xBEEF;
  set_field_text(mf.descriptions[99], "last");
  mf.header.pair_count = 1;
  // The pair covers a negative and a two-byte value: -2 becomes FE FF and 0x0102 becomes 02 01,
  // four bytes in all.
  mf.pairs[0] = {-2, 0x0102};
  std::vector<uint8_t> b = machine_file_image(mf);
  ASSERT_EQ(b.size(), pairs_offset + 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[436]), 3), "END");
  EXPECT_EQ(b[568], 10);
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 580, b.begin() + 584)), (std::vector<uint8_t>{4, 3, 2, 1}));
  // 1.5f is 0x3FC00000 as an IEEE single, stored low byte first.
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 592, b.begin() + 596)), (std::vector<uint8_t>{0, 0, 0xC0, 0x3F}));
  // Formats lie page by page, 100 to a page and 10 bytes each. Page 5, entry 98 is entry 598, so
  // it starts 5980 bytes into the table.
  size_t f = formats_offset + (5 * 100 + 98) * 10;
  EXPECT_EQ(b[f], 0xEF);
  EXPECT_EQ(b[f + 1], 0xBE);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[descriptions_offset + 99 * 50]), 4), "last");
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 12000, b.end())), (std::vector<uint8_t>{0xFE, 0xFF, 2, 1}));
  // The name follows the two flag bytes of its entry, and entry 4 is address 5, the X axis of the
  // standard machine.
  EXPECT_EQ(b[formats_offset + 4 * 10 + 2], 'X');
}

TEST_F(MachineFileTest, MissingTruncatedAndEmptyFiles) {
  ASSERT_EQ(load("$STARTPP\n\"kept\""), 0);
  const std::string title(field_text(pp.mf.header.title));
  EXPECT_EQ(load_path(dir / "NONE.CFG"), load_unreadable);
  EXPECT_EQ(pp.mf.events[1].lines, 1);  // nothing of the loaded file was lost
  // The image promises 3 pairs and so needs 12012 bytes. The sizes stop in the header, one byte
  // before the pairs and, with 12011, one byte before the end of the last pair.
  for (size_t size : {size_t(1), size_t(651), size_t(11999), size_t(12000 + 4 * 3 - 1)}) {
    std::vector<uint8_t> image = patterned(3, 12);
    image.resize(size);
    EXPECT_EQ(load_path(write("SHORT.CFG", image)), load_unreadable) << size;
    // Title and event still come from the first load, so a refused file must not have been copied
    // into `pp` in part.
    EXPECT_EQ(field_text(pp.mf.header.title), title) << size;
    EXPECT_EQ(pp.mf.events[1].lines, 1) << size;
  }
  // A new empty file loads: the header stays, no event is defined.
  EXPECT_EQ(load_path(write("EMPTY.CFG", {})), 0);
  EXPECT_EQ(field_text(pp.mf.header.title), title);
  // A `first` of -1 marks an event that is not defined. A defined event may have no lines, so
  // `lines` alone does not tell the two apart.
  EXPECT_EQ(pp.mf.events[1].first, -1);
  // Its first save gives the tables and no event text.
  EXPECT_EQ(PPSaveMachineFile(pp), 0);
  EXPECT_EQ(fs::file_size(dir / "EMPTY.CFG"), pairs_offset);
  EXPECT_EQ(load_path(dir / "EMPTY.CFG"), 0);

  // A save writes to a file that exists and does not create one, so a wrong path leaves nothing
  // behind.
  pp.machine_path = (dir / "NONE.CFG").string();
  EXPECT_NE(PPSaveMachineFile(pp), 0);
  EXPECT_FALSE(fs::exists(dir / "NONE.CFG"));
  // On Linux this device can be opened but fails each write with a full-disk error, so the save
  // must report a failed write and not just a failed open.
  pp.machine_path = "/dev/full";
  EXPECT_NE(PPSaveMachineFile(pp), 0);
}

TEST_F(MachineFileTest, EventTextDefinesBuiltInAndUserEvents) {
  // User events take the slots from 201 in file order, while `$GOTO_3AXE_RAP` goes to its fixed
  // slot 97. A user name given twice takes two slots, 202 and 203, but a built-in event given
  // twice keeps its last text. The 20-letter name is the longest that is accepted.
  ASSERT_EQ(load("\"before any event\"\n"
                 "$STARTPP\n\"a\"\n\n  \n\"b\"\n"
                 "$ USER\n\"blank name\"\n"
                 "$TWICE\n\"first\"\n$TWICE\n\"second\"\n\"x\"\n"
                 "$GOTO_3AXE_RAP\n\"97\"\n"
                 "$ENDPP\n\"old\"\n$ENDPP\n\"new\"\n"
                 "$ABCDEFGHIJKLMNOPQRST\n\"twenty\""),
            0);
  const MachineFile& mf = pp.mf;
  EXPECT_EQ(mf.events[1].lines, 4);  // empty and blank lines count
  EXPECT_EQ(mf.user_events, 4);
  EXPECT_EQ(table_name(mf.user_names, 1), " USER               ");
  EXPECT_EQ(PPLookupName(mf.user_names, "TWICE"), 2);  // calls reach the first
  EXPECT_EQ(mf.events[203].lines, 2);
  EXPECT_EQ(mf.events[97].lines, 1);
  EXPECT_EQ(mf.events[98].first, -1);
  EXPECT_EQ(std::string(&mf.text[size_t(mf.events[2].first)]), "\"new\"");
  EXPECT_EQ(mf.events[204].lines, 1);

  // The empty and blank lines counted above write nothing, and the line before the first `$`
  // belongs to no event, so neither shows in the output.
  PPRunEvent(pp, 2);
  PPRunEvent(pp, 1);
  EXPECT_EQ(output(), "new\r\na\r\nb\r\n");
}

TEST_F(MachineFileTest, LoadRefusesLongNamesAndAHundredthUserEvent) {
  // The name has 21 letters. Loading stops there: the event before it stays defined and `$ENDPP`
  // behind it is never reached, unlike an unreadable file, which changes nothing.
  EXPECT_EQ(load("$STARTPP\n\"a\"\n$ABCDEFGHIJKLMNOPQRSTU\n\"b\"\n$ENDPP\n\"c\""), load_name_too_long);
  EXPECT_EQ(pp.mf.events[1].lines, 1);
  EXPECT_EQ(pp.mf.events[2].first, -1);

  std::string many;
  // U0 goes to slot 201 and U98 to slot 299, the 99th and last. U99 is the one refused, and U98
  // stays defined although it has no lines.
  for (int i = 0; i < 100; ++i) many += "$U" + std::to_string(i) + "\n";
  EXPECT_EQ(load(many), load_too_many_events);
  EXPECT_EQ(pp.mf.user_events, 99);
  EXPECT_EQ(pp.mf.events[299].lines, 0);
  EXPECT_NE(pp.mf.events[299].first, -1);
}

TEST_F(MachineFileTest, ALastLineWithoutItsNulEndsAtTheText) {
  std::vector<uint8_t> image = patterned(0, 0);
  image.resize(event_text_offset, 0);
  // The NUL is added as a char because a string literal would end at it. It separates the event's
  // name from its first line.
  std::string text = std::string("$STARTPP") + '\0' + "\"tail";
  image.insert(image.end(), text.begin(), text.end());
  ASSERT_EQ(load_path(write("TAIL.CFG", image)), 0);
  EXPECT_EQ(pp.mf.text.back(), '\0');
  EXPECT_EQ(pp.mf.events[1].lines, 1);

  // A full 32000-byte text without a final NUL.
  image.resize(event_text_offset);
  // `$STARTPP`, its NUL and the quote take 10 bytes, so the line of z fills the area to its last
  // byte. The loaded text is one longer for the NUL that the load adds.
  std::string full = std::string("$STARTPP") + '\0' + '"' + std::string(event_text_size - 10, 'z');
  image.insert(image.end(), full.begin(), full.end());
  image.push_back('$');  // past the area: not read
  ASSERT_EQ(load_path(write("FULL.CFG", image)), 0);
  EXPECT_EQ(pp.mf.text.size(), event_text_size + 1);
  EXPECT_EQ(pp.mf.user_events, 0);
}

TEST_F(MachineFileTest, ParFileFillsEmptyHeaderFields) {
  // The text mixes CR LF and LF line ends, and the byte 1A ends it: the second `#WORKF` must not
  // replace the first.
  std::ofstream(dir / "NUVEX.PAR", std::ios::binary)
      << "# comment\r\n#EDITOR = /usr/bin/my editor\r\n#WORKF=" << std::string(40, 'w')
      << "\n#BLOCK=/nc/*.NC\n#FILES=x\n\x1a#WORKF=/after/eof\n";
  ParValues par = PPReadParFile(pp);
  EXPECT_EQ(par.editor, "/usr/bin/myeditor");  // every blank is removed
  EXPECT_EQ(par.block, "/nc/*.NC");
  EXPECT_EQ(par.files, "x");
  EXPECT_EQ(par.work_folder, std::string(40, 'w'));

  // The load reads the same file by itself. A value goes into a header field that is empty and
  // fits there; the machine file's own pattern wins, and a folder that is too long is left out,
  // not cut.
  MachineFile mf = standard_machine("");
  set_field_text(mf.header.nc_pattern, "/own/*.NC");
  ASSERT_EQ(load(mf), 0);
  EXPECT_EQ(field_text(pp.mf.header.editor), "/usr/bin/myeditor");
  EXPECT_EQ(field_text(pp.mf.header.nc_pattern), "/own/*.NC");
  EXPECT_EQ(field_text(pp.mf.header.work_folder), "");  // 40 characters do not fit 30
}

TEST_F(MachineFileTest, HeaderChecksShowTheirMessages) {
  // Each case changes a header that passes, so the boxes come from the change alone. Failed checks
  // add up, as with 251 pairs and 99 blocks, but a bad `max_chars` keeps the check of `limit604`
  // from showing its own box.
  struct Case { std::function<void(MachineFileHeader&)> change; short ok; std::vector<std::u16string> boxes; } cases[] = {
      {[](MachineFileHeader&) {}, 1, {}},
      {[](MachineFileHeader& h) { h.pair_count = 250; }, 1, {}},
      {[](MachineFileHeader& h) { h.pair_count = 251; }, 0, {u"m397 %d"}},
      {[](MachineFileHeader& h) { h.pair_count = 251, h.max_blocks = 99; }, 0, {u"m397 %d", u"m414 %d"}},
      {[](MachineFileHeader& h) { h.max_chars = 999, h.limit604 = 1; }, 0, {u"m413 %d"}},
      {[](MachineFileHeader& h) { h.limit604 = 99; }, 0, {u"m415 %d"}},
      {[](MachineFileHeader& h) { h.limit588 = 1; }, 0, {u"m416 %d"}},
      {[](MachineFileHeader& h) { h.max_spindle = 1; }, 0, {u"m417 %d"}},
      {[](MachineFileHeader& h) { h.limit600 = 1, h.block_increment = -1, h.limit632 = 0; }, 0,
       {u"m418 %d", u"m424 %d", u"m425 %d"}},
  };
  for (const auto& c : cases) {
    MachineFileHeader h = standard_machine("").header;
    c.change(h);
    host.boxes.clear();
    EXPECT_EQ(PPCheckHeader(pp, h), c.ok);
    std::vector<std::u16string> shown;
    for (const auto& b : host.boxes) {
      shown.push_back(b.text);
      EXPECT_EQ(b.kind, box_info);
      EXPECT_EQ(b.title, u"m364 %d");
    }
    EXPECT_EQ(shown, c.boxes);
  }
  MachineFileHeader h = standard_machine("").header;
  // A warning does not fail the check: the result is 1 with the box for 101 blocks and without it
  // for 0.
  h.max_blocks = 101;
  host.boxes.clear();
  EXPECT_EQ(PPCheckHeaderWarn(pp, h), 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, u"m307 %d");
  h.max_blocks = 0;
  host.boxes.clear();
  EXPECT_EQ(PPCheckHeaderWarn(pp, h), 1);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MachineFileTest, ResetClearsHeaderAndFormatsOnly) {
  ASSERT_EQ(load("$STARTPP\n\"a\""), 0);
  set_field_text(pp.mf.descriptions[4], "X axis");
  PPResetMachineFile(pp);
  EXPECT_EQ(field_text(pp.mf.header.title), "");
  EXPECT_EQ(pp.mf.header.limit604, 0);
  EXPECT_EQ(pp.mf.formats[0][4].flags, 0);
  EXPECT_EQ(field_text(pp.mf.descriptions[4]), "X axis");
  EXPECT_EQ(pp.mf.events[1].lines, 1);
}

TEST_F(MachineFileTest, LoadResetsMemoriesVariablesAndSplitCounter) {
  ASSERT_EQ(load("$STARTPP\nX=5 #7=1"), 0);
  PPRunEvent(pp, 1);
  pp.split_counter = 3;
  pp.page = 2;
  // The path has not changed, so the same file is loaded again and what differs afterwards was
  // reset by the load itself.
  EXPECT_EQ(PPLoadMachineFile(pp), 0);
  EXPECT_EQ(pp.vars[var::X], 0);
  EXPECT_EQ(pp.mem[7], 999999.0);
  EXPECT_EQ(pp.split_counter, 0);
  EXPECT_EQ(pp.page, 0);
}

}  // namespace
}  // namespace post::test
