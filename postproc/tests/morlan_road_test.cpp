// The machine-file commands on the user's road: the stand-in host runs Carvex with a script, the
// post-processor's dialogs store what is typed, and the stored file is read back field by field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/testing/rs274.hpp"
#include "postproc/event_text_file.hpp"
#include "postproc/machine_file.hpp"
#include "postproc/tests/support/loaded_post.hpp"
#include "postproc/tests/support/morlan_session.hpp"
#include "postproc/tests/support/post_fixture.hpp"
#include "postproc/tests/support/stored_bytes.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using host::testing::find_rs274;
using host::testing::run_rs274;

// The answer to a request for a file. A bare `file` line names none, which is how the cancel test
// leaves such a request.
std::string file_line(const fs::path& p) { return "file " + quoted(p.string()) + "\n"; }

// A dialog's answers: its title, the steps, and how it ends.
std::string dialog(const std::string& title, const std::string& steps, const char* end = "ok") {
  // Each step has to bring its own newline, since the ending word follows directly: `select 1`
  // without one would become `select 1ok`.
  return "dialog " + quoted(title) + "\n" + steps + end + "\n";
}

// The title of a page's address list: its summary with the names of addresses 1 to 9.
std::string address_list(int page, const std::vector<std::string>& names = {}) {
  std::string title = "Address formats     Address page " + std::to_string(page) + " :";
  // The names show only when address 1 or 2 has one. With both empty the title ends at the colon,
  // even if a later address is named.
  const bool named = (!names.empty() && !names[0].empty()) || (names.size() > 1 && !names[1].empty());
  if (named) {
    title += " ";
    // An address without a name still adds its blank, so the others keep their distance: {"N", "",
    // "O"} gives `:  N  O`. Blanks left at the end are then taken off.
    for (size_t k = 0; k < 9; ++k) title += " " + (k < names.size() ? names[k] : "");
  }
  while (title.back() == ' ') title.pop_back();
  return title;
}

// Gives each test a session of its own on the fixture's folder. A test writes its whole script
// first, runs it once, and then judges the run by its log and by the files that it left.
class MorlanRoad : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    session = std::make_unique<MorlanSession>(dir);
  }
  // Runs `script`; the log, after checking that Carvex loaded, every answer fitted and the exit
  // status tells whether the road showed error boxes (which boxes they were is the test's to check).
  std::string run(const std::string& script, bool error_boxes = false) {
    // The checks are EXPECT and not ASSERT because ASSERT returns without a value and cannot be
    // used in a function that returns one. The log is therefore returned even after a failed
    // check.
    std::string log;
    EXPECT_EQ(session->run(script, log), error_boxes ? 3 : 0) << log;
    EXPECT_NE(log.find("free data"), std::string::npos) << log;
    EXPECT_EQ(log.find("script error"), std::string::npos) << log;
    return log;
  }
  // Every file under `folder` with its bytes.
  static std::map<std::string, std::string> files(const fs::path& folder) {
    // Folders get a marker in place of bytes, so a folder that was added or removed changes the
    // size of the map as well.
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      all[e.path().string()] = e.is_regular_file() ? read(e.path()) : "<folder>";
    return all;
  }
  // The steps lie in a file that is read while the script runs. Two edits in one script need
  // different names, since a second write to the same name would replace the first one's steps
  // before either is used.
  std::string edit_script(const std::string& name, const std::string& steps) {
    std::ofstream(dir / name) << steps;
    return "edit " + quoted((dir / name).string()) + "\n";
  }
  std::unique_ptr<MorlanSession> session;
};

TEST_F(MorlanRoad, WhatTheDialogsStoreReadsBackFieldByField) {
  // `mill` does not exist yet: the first menu makes it as a copy of the bundled file, and the
  // later menus change the copy.
  const fs::path bundled = session->post / "FANUC0M.CFG", mill = session->post / "MILL.CFG";
  // Read before the run, so that it can later show that the bundled file kept its bytes.
  const std::string fanuc = read(bundled);
  const std::vector<std::string> page0 = {"N", "", "O", "", " X", " Y", " Z", " F", " S"};
  // The dialogs have to stand in the order in which they open, lists included. Setting the pair
  // table to 2 comes before the menu that selects pair 2. Naming address 13 leaves the list's
  // title as it was, since the title shows addresses 1 to 9, but naming address 1 of page 2
  // changes it to show B.
  const std::string script =
      "menu 24\n" + dialog("New machine file", "select 1\n") + file_line(bundled) + file_line(mill) +
      "menu 25\n" +
      dialog("General texts", "set \"Header text 1\" \"MILL 3X\"\nset \"Header text 2\" LAB\nset \"Header text 3\" "
                              "\"T\xc3\xa9st\"\nset \"\" \"Mill of the lab\"\nset \"NC file pattern\" /nc/*.NC\n"
                              "set Editor " + quoted(editor_stand_in()) + "\n") +
      "menu 26\n" +
      dialog("Machine parameters", "set \"Block start text\" \"(\"\nset \"Block end text\" \")\"\n"
                                   "set \"Block-number increment\" 10\nset \"Pair table\" 2\n"
                                   "set \"Maximum spindle speed\" 9000\nset \"Machine limit 604\" 250\n"
                                   "set \"Maximum blocks per file\" 150\n"
                                   "set \"Machine parameter 612\" 1.5\n") +
      "menu 27\n" + dialog("Pair table", "select 2\n") +
      dialog("Pair 2", "set \"First value\" 31\nset \"Second value\" -4\n") + dialog("Pair table", "", "cancel") +
      "menu 28\n" + dialog("Address formats", "select 1\n") + dialog(address_list(0, page0), "select 13\n") +
      dialog("13 - Spindle speed", "set Name Q\nset Description \"spindle override\"\ncheck \"Plus sign\" on\n"
                                   "set \"Integer digits\" 3\nset \"Decimal separator\" .\nset Decimals 1\n") +
      dialog(address_list(0, page0), "", "cancel") + dialog("Address formats", "select 3\n") +
      dialog("Empty page", "", "cancel") + dialog(address_list(2), "select 1\n") +
      dialog("1 - Block number", "set Name B\nset \"Integer digits\" 5\ncheck \"Leading zeros\" on\n") +
      dialog(address_list(2, {"B"}), "", "cancel") + dialog("Address formats", "", "cancel") +
      "menu 29\n" +
      edit_script("templates.txt", "keep " + (dir / "given").string() + "\nreplace \"G17 G40\" \"G17 G54 G40\"\n") +
      dialog("Address formats", "", "cancel") +
      "menu 30\n" + edit_script("listing.txt", "keep " + (dir / "listing").string() + "\n");
  const std::string log = run(script);

  // The stored file is checked twice, through the loader here and by byte offset further down, so
  // that a mistake which loading and saving have in common still shows.
  MachineFile mf;
  ASSERT_EQ(load_machine_file(mf, mill.string(), {}), load_ok);
  const MachineFileHeader& h = mf.header;
  EXPECT_EQ(field_text(h.text1), "MILL 3X");
  EXPECT_EQ(field_text(h.text2), "LAB");
  // The script holds the letter in UTF-8 as C3 A9; the file stores it as the single byte E9.
  EXPECT_EQ(field_text(h.text3), "T\xe9st");
  EXPECT_EQ(field_text(h.title), "Mill of the lab");
  EXPECT_EQ(field_text(h.nc_pattern), "/nc/*.NC");
  EXPECT_EQ(field_text(h.editor), editor_stand_in());
  EXPECT_EQ(field_text(h.block_start), "(");
  EXPECT_EQ(field_text(h.block_end), ")");
  EXPECT_EQ(h.block_increment, 10);
  EXPECT_EQ(h.pair_count, 2);
  EXPECT_EQ(h.max_blocks, 150);
  EXPECT_EQ(h.max_spindle, 9000.0f);
  EXPECT_EQ(h.limit604, 250.0f);
  EXPECT_EQ(h.params608[1], 1.5f);
  EXPECT_EQ(mf.pairs[1].first, 31);
  EXPECT_EQ(mf.pairs[1].second, -4);
  // Addresses count from 1 in the dialogs and from 0 in the table, so address 13 of page 0 is
  // entry 12. Read as hex digits, 2 is the plus sign, 3 the integer digits, 2 the point and 1 the
  // decimals.
  EXPECT_EQ(mf.formats[0][12].flags, 0x2321);  // plus sign, 3 digits, ".", 1 decimal
  EXPECT_EQ(field_text(mf.formats[0][12].name), "Q");
  // The third choice in the page list is page 2. The page was empty before, so the flags hold just
  // what was typed: 1 for the leading zeros, 5 for the digits and 0 for both separator and
  // decimals.
  EXPECT_EQ(mf.formats[2][0].flags, 0x1500);  // leading zeros, 5 digits
  EXPECT_EQ(field_text(mf.formats[2][0].name), "B");
  // Descriptions have no page: the text typed on page 0 belongs to address 13 on each page.
  EXPECT_EQ(field_text(mf.descriptions[12]), "spindle override");

  // A few of the same fields at their offsets in the stored bytes.
  const std::string bytes = read(mill);
  EXPECT_EQ(stored_text(bytes, 0, 30), "MILL 3X");
  EXPECT_EQ(stored_text(bytes, 90, 256), "Mill of the lab");
  EXPECT_EQ(stored_text(bytes, 466, 90), editor_stand_in());
  EXPECT_EQ(stored_text(bytes, 406, 30), "(");
  EXPECT_EQ(stored_i16(bytes, 568), 10);
  EXPECT_EQ(stored_i16(bytes, 576), 2);
  EXPECT_EQ(stored_i32(bytes, 584), 150);
  EXPECT_EQ(stored_f32(bytes, 592), 9000.0f);
  EXPECT_EQ(stored_f32(bytes, 612), 1.5f);
  // The pairs start at byte 12000 with 4 bytes each, so the second pair has its first value at
  // 12004 and its second at 12006.
  EXPECT_EQ(stored_i16(bytes, 12004), 31);
  EXPECT_EQ(stored_i16(bytes, 12006), -4);
  // Entry 12 starts at 1000 + 120 = 1120 with its two flag bytes, and its name follows at 1122.
  EXPECT_EQ(stored_u16(bytes, 1000 + 12 * 10), 0x2321);
  EXPECT_EQ(stored_text(bytes, 1000 + 12 * 10 + 2, 8), "Q");
  // Page 2 begins with entry 200, at byte 3000.
  EXPECT_EQ(stored_u16(bytes, 1000 + 200 * 10), 0x1500);
  EXPECT_EQ(bytes.substr(1000 + 100 * 10, 1000), fanuc.substr(1000 + 100 * 10, 1000));  // the inch page stays
  EXPECT_EQ(stored_text(bytes, 7000 + 12 * 50, 50), "spindle override");
  std::string text = fanuc.substr(13000);
  // The expected text gets the same replacement as the editor script makes. The search goes on one
  // character after each hit and still ends, because the new text does not contain `G17 G40`.
  for (size_t at = text.find("G17 G40"); at != std::string::npos; at = text.find("G17 G40", at + 1))
    text.replace(at, 7, "G17 G54 G40");
  ASSERT_NE(text, fanuc.substr(13000));  // the edit found what it replaces
  EXPECT_EQ(bytes.substr(13000), text);
  // `given` is what the editor received before it changed anything, so it must match the bundled
  // templates without the G54.
  EXPECT_EQ(read(dir / "given"), editor_text(fanuc.substr(13000)));

  // The bundled file is untouched; the listing showed what was stored, then went with the library.
  EXPECT_EQ(read(bundled), fanuc);
  const std::string listing = read(dir / "listing");
  // The listing counts pages from 1, so page 2 appears as page 3. In the line of B, a `b` stands
  // where the line of Q has its point, since B was given no separator.
  for (const std::string& line : {"Header text 1_____________________________________MILL 3X\r\n"s,
                                  "Address page 3  :  B        \r\n"s, "  1 - B         0  0  0  1  0  0  0  0  5  b  0"s,
                                  " 13 - Q         0  0  1  0  0  0  0  0  3  .  1   spindle override\r\n"s,
                                  "N=5 UNITS \" G17 G54 G40"s})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  EXPECT_FALSE(fs::exists(dir / "PRINT.DOC"));
  // The run must clear away the working files that it handed to the editor.
  EXPECT_TRUE(fs::is_empty(session->temp));
  EXPECT_NE(log.find("beep"), std::string::npos);
  // The split warning informs of what the limit will do: the road showed it and still ends with 0.
  EXPECT_NE(log.find("box 2 \"NC file\": The NC program will be split into several files"), std::string::npos);
}

TEST_F(MorlanRoad, CancelAtEveryDialogChangesNothingOnDisk) {
  MachineFile mf = standard_machine("$STARTPP\n\"%\"\n");
  set_field_text(mf.header.editor, editor_stand_in());
  // Two pairs are needed for the pair dialog to have an entry 2 that can be selected and then
  // cancelled.
  mf.header.pair_count = 2;
  mf.pairs[0] = {1, 2};
  mf.pairs[1] = {3, 4};
  const std::vector<uint8_t> image = machine_file_image(mf);
  const fs::path pairs = session->post / "PAIRS.CFG";
  std::ofstream(pairs, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
  // Taken after the machine file is written and before the script exists, so the run itself adds
  // just the two files counted below.
  const auto before = files(dir);
  // These are the names of the standard machine, which differ from the bundled file's: no blanks
  // before the letters and no O at address 3.
  const std::vector<std::string> page0 = {"N", "", "", "", "X", "Y", "Z", "F", "S"};
  // The first menu makes PAIRS.CFG the current file, so the later dialogs would change that file
  // if a cancel were not respected. A new file is given up at each stage in turn: at the first
  // dialog, at the file to copy, at the name of the copy, and at the name of an empty file. The
  // page list, an address, an empty page and a pair are each left the same way.
  const std::string script =
      "menu 23\n" + file_line(pairs) +
      "menu 24\n" + dialog("New machine file", "select 1\n", "cancel") +
      "menu 24\n" + dialog("New machine file", "select 1\n") + "file\n" +
      "menu 24\n" + dialog("New machine file", "select 1\n") + file_line(pairs) + "file\n" +
      "menu 24\n" + dialog("New machine file", "select 2\n") + "file\n" +
      "menu 25\n" + dialog("General texts", "set \"Header text 1\" X\n", "cancel") +
      "menu 26\n" + dialog("Machine parameters", "set \"Pair table\" 9\n", "cancel") +
      "menu 27\n" + dialog("Pair table", "select 2\n") + dialog("Pair 2", "set \"First value\" 7\n", "cancel") +
      dialog("Pair table", "", "cancel") +
      "menu 28\n" + dialog("Address formats", "", "cancel") +
      "menu 28\n" + dialog("Address formats", "select 1\n") + dialog(address_list(0, page0), "select 5\n") +
      dialog("5 - X axis", "set Name W\n", "cancel") + dialog(address_list(0, page0), "", "cancel") +
      dialog("Address formats", "select 4\n") + dialog("Empty page", "set \"Copy the formats of page\" 0\n", "cancel") +
      dialog(address_list(3), "", "cancel") + dialog("Address formats", "", "cancel") +
      // The editor is closed without a change, and so are the format dialogs.
      "menu 29\nedit\n" + dialog("Address formats", "", "cancel");
  const std::string log = run(script);
  EXPECT_NE(log.find("start "), std::string::npos) << log;
  EXPECT_EQ(files(dir).size(), before.size() + 2);  // the script and the log
  // Equal counts alone would miss a file that was rewritten, so each file that existed before is
  // compared byte by byte.
  for (const auto& [path, bytes] : before)
    if (bytes != "<folder>") {
      EXPECT_EQ(read(path), bytes) << path;
    }
  EXPECT_TRUE(fs::is_empty(session->temp));
  // The test that stores its dialogs expects a beep in the log; here, where nothing is stored,
  // there must be none.
  EXPECT_EQ(log.find("beep"), std::string::npos);
}


// The event templates of the bundled machine file's source, one line each.
std::vector<std::string> bundled_template_lines() {
  // If the source cannot be opened, the list is empty, the editor types nothing, and the
  // comparison of the templates fails.
  std::ifstream in(fs::path(CARVEX_SOURCE_DIR) / "postproc/data/FANUC0M.src");
  std::vector<std::string> lines;
  bool events = false;
  // The order of the tests in the loop keeps both marker lines out: `events` turns true after the
  // `[events]` line was passed over, and `[end]` stops the loop before it is added. An `[end]` in
  // an earlier section is ignored.
  for (std::string line; std::getline(in, line);) {
    if (events && line == "[end]") break;
    if (events) lines.push_back(line);
    events = events || line == "[events]";
  }
  return lines;
}

// One address of the bundled machine file typed into the entry dialog of a page's list, on page 0
// (millimetre jobs) and page 1 (inch jobs).
struct TypedAddress {
  int address;
  const char* title;  // the entry dialog's: the address and its default description
  const char* name;
  // The index is the page: the X axis has 5 digits and 3 decimals for millimetres, 4 and 4 for
  // inches.
  int digits[2], decimals[2];
  bool point, leading_zeros;
};

TEST_F(MorlanRoad, AProgramPostedThroughADialogMadeMachineFilePassesTheInterpreter) {
  // The names are the ones that the bundled file gives these addresses, not what the default
  // descriptions suggest: F sits at address 8, listed as the fourth axis, and M at 12, listed as
  // the feed rate. The titles keep the default texts because the steps never set a description.
  const TypedAddress addresses[] = {
      {1, "1 - Block number", "N", {4, 4}, {0, 0}, false, false},
      {3, "3 - Address", "O", {4, 4}, {0, 0}, false, true},
      {5, "5 - X axis", " X", {5, 4}, {3, 4}, true, false},
      {6, "6 - Y axis", " Y", {5, 4}, {3, 4}, true, false},
      {7, "7 - Z axis", " Z", {5, 4}, {3, 4}, true, false},
      {8, "8 - Fourth axis", " F", {5, 4}, {1, 2}, true, false},
      {9, "9 - Fifth axis", " S", {5, 5}, {0, 0}, false, false},
      {10, "10 - Tool number", " T", {2, 2}, {0, 0}, false, false},
      {11, "11 - Tool length offset", " H", {2, 2}, {0, 0}, false, false},
      {12, "12 - Feed rate", " M", {2, 2}, {0, 0}, false, false},
  };
  const fs::path made = session->post / "MADE.CFG", bundled = session->post / "FANUC0M.CFG";
  // The second choice makes an empty file and asks for one name only, as there is nothing to copy.
  // The machine parameters come next, and the editor has to be named before menu 29 opens the
  // templates in it.
  std::string script = "menu 24\n" + dialog("New machine file", "select 2\n") + file_line(made) + "menu 26\n" +
                       dialog("Machine parameters", "set \"Block-number increment\" 5\nset \"Machine limit 588\" 2\n"
                                                    "set \"Maximum spindle speed\" 8000\nset \"Machine limit 600\" 2\n"
                                                    "set \"Machine limit 604\" 100\nset \"Machine limit 632\" 1\n") +
                       "menu 25\n" + dialog("General texts", "set Editor " + quoted(editor_stand_in()) + "\n");
  // The formats of pages 0 and 1, address by address; the list's title follows the names given.
  script += "menu 28\n";
  for (const int page : {0, 1}) {
    // Each page starts without names, so its first list title ends at the colon; the title grows
    // as the addresses are typed.
    std::vector<std::string> names(9);
    // Cancelling the offer to copy another page leaves this one empty and still opens its list.
    script += dialog("Address formats", "select " + std::to_string(page + 1) + "\n") + dialog("Empty page", "", "cancel");
    for (const TypedAddress& a : addresses) {
      std::string steps = "set Name " + quoted(a.name) + "\nset \"Integer digits\" " +
                          std::to_string(a.digits[page]) + "\nset Decimals " + std::to_string(a.decimals[page]) + "\n";
      if (a.address >= 5) steps += "check \"Zero written as 0\" on\n";
      if (a.point) steps += "set \"Decimal separator\" .\ncheck \"Keep decimal separator\" on\n";
      if (a.leading_zeros) steps += "check \"Leading zeros\" on\n";
      // The script has to name the list as it stands before this address is stored, so the title
      // is built before `names` is brought up to date.
      script += dialog(address_list(page, names), "select " + std::to_string(a.address) + "\n") + dialog(a.title, steps);
      // The title holds nine names. Addresses 10 to 12 do not show in it and would fall outside
      // the vector.
      if (a.address <= 9) names[size_t(a.address - 1)] = a.name;
    }
    script += dialog(address_list(page, names), "", "cancel");
  }
  script += dialog("Address formats", "", "cancel");
  // The templates typed in the outside editor.
  std::string typing = "clear\n";
  // `clear` empties the text first, so the file ends up with the typed lines and nothing that the
  // new file offered.
  for (const std::string& line : bundled_template_lines()) typing += "append " + quoted(line) + "\n";
  script += "menu 29\n" + edit_script("typing.txt", typing) + dialog("Address formats", "", "cancel");
  // A parallel-planes operation on the example block, posted with the new file, then with the
  // bundled one.
  script += "unit mm\nsolid stl " + quoted(CARVEX_SOURCE_DIR + "/examples/block.stl"s) +
            "\nmenu 2\npick solid 1\npick none\n" + dialog("Piece parameters", "") + "menu 3\n" + dialog("Tool", "") +
            dialog("Parallel planes", "radio \"Use the step\"\nset \"Step over\" 4\nradio \"Zig-zag\"\n") +
            dialog("Parallel planes", "", "cancel");
  // The made file is still the current one for the first program. Menu 23 switches to the bundled
  // file before the second, and the operation stays the same, so the two programs can differ only
  // through their machine files.
  for (const char* nc : {"MADE.NC", "BUNDLED.NC"}) {
    if (std::string(nc) == "BUNDLED.NC") script += "menu 23\n" + file_line(bundled);
    script += "menu 21\n" + dialog("Select machinings", "select 1\n") + file_line(dir / nc) + "answer no\n";
  }
  // One error box is expected in this run, so the exit status must be 3 and not 0.
  const std::string log = run(script, true);
  // The new empty file fails the checks until the parameters are typed; no other box informs.
  size_t boxes = 0;
  for (size_t at = log.find("\nbox 2 "); at != std::string::npos; at = log.find("\nbox 2 ", at + 1)) ++boxes;
  EXPECT_EQ(boxes, 1u) << log;
  EXPECT_NE(log.find("box 2 \"Post-processor error\": Machine limit 604 must be at least 100."), std::string::npos);

  const std::string made_bytes = read(made), bundled_bytes = read(bundled);
  // 6 pages of 100 formats with 10 bytes each make the 6000 bytes. The pages that were not typed
  // must agree as well.
  EXPECT_EQ(made_bytes.substr(1000, 6000), bundled_bytes.substr(1000, 6000));  // every address format
  EXPECT_EQ(made_bytes.substr(13000), bundled_bytes.substr(13000));            // the templates
  const std::vector<std::string> program = crlf_lines(read(dir / "MADE.NC"));
  std::vector<std::string> expected = crlf_lines(read(dir / "BUNDLED.NC"));
  // Without this check, two programs that are empty or break off early in the same way would pass
  // the comparison.
  ASSERT_GT(program.size(), 20u) << log;
  ASSERT_EQ(program.size(), expected.size());
  for (size_t i = 0; i < program.size(); ++i)
    if (i != 2) {  // line 3 holds the time
      EXPECT_EQ(program[i], expected[i]) << "line " << i + 1;
    }

  const std::string rs274 = find_rs274();
  // The skip stands after the comparison with the bundled file's program, so that part is still
  // checked where the interpreter is not installed.
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  std::string check;
  EXPECT_EQ(run_rs274(rs274, dir, dir / "MADE.NC", check), 0) << check;
  // The exit status alone does not show how far the interpreter came; this line in its output
  // shows that it reached the end of the program.
  EXPECT_NE(check.find("PROGRAM_END"), std::string::npos) << check;
}

}  // namespace
}  // namespace post::test
