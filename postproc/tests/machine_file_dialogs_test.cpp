// The machine-file dialogs of the loaded library, answered through the host's script: what a
// confirmed dialog stores, read back at its offsets, and what a cancelled one leaves alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/host/error_boxes.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"
#include "postproc/machine_file.hpp"
#include "postproc/tests/support/loaded_post.hpp"
#include "postproc/tests/support/post_fixture.hpp"
#include "postproc/tests/support/stored_bytes.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using host::testing::log_has;
using host::testing::queue_answers;

// The address list of page 0 of the bundled machine file.
const std::string page0_list = "dialog \"Address formats     Address page 0 :  N  O   X  Y  Z  F  S\"\n";
// The address list of page 1, the formats of an inch job.
const std::string page1_list = "dialog \"Address formats     Address page 1 :  N  O   X  Y  Z  F  S\"\n";

// Runs menu commands of a library loaded from a scratch folder. Each test queues the answers
// first, then runs the command, then checks two things: the host's log and the machine file as
// read back from disk. The log keeps growing over several runs in one test, so line counts are
// totals unless the test clears it.
class MachineFileDialogs : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    post = std::make_unique<LoadedPost>(dir / "lib", true, true);
    ASSERT_TRUE(post->loaded());
    post->start();
    // Loading and starting may already have logged lines. Dropping them lets a test count lines
    // from zero, or compare the whole log with a single expected box.
    host::session().log.clear();
  }
  void TearDown() override {
    // Released before the base fixture tears down, the reverse of the order in SetUp.
    post.reset();
    LibraryTest::TearDown();
  }
  fs::path machine() const { return dir / "lib" / "FANUC0M.CFG"; }
  // Menu command `cmd` with the answers of `script`, every one of them used.
  void run(int cmd, const std::string& script) {
    // The answers must be queued before the command runs, because exec_menu returns only when its
    // dialogs are done. Steps still queued afterwards mean that an expected dialog or answer was
    // never reached.
    queue_answers(script);
    post->exec_menu(cmd);
    EXPECT_TRUE(host::session().steps.empty()) << log_text();
    EXPECT_TRUE(host::session().script_errors.empty()) << log_text();
  }
  // Menu command `cmd` that keeps showing its dialog: the host stops it after a few unanswered ones.
  void run_until_stopped(int cmd, const std::string& script) {
    // For a command that reopens its dialog until the values pass. With a limit of 3, the host
    // ends the loop by throwing HostAssertion out of exec_menu. Leftover steps are not checked
    // here, unlike in run().
    queue_answers(script);
    host::session().unanswered_dialog_limit = 3;
    EXPECT_THROW(post->exec_menu(cmd), HostAssertion);
    // The host session outlives this call, so the limit, the counter and the errors caused by the
    // unanswered dialogs are put back. Otherwise a later run() would fail its check that
    // script_errors is empty.
    host::session().unanswered_dialog_limit = 0;
    host::session().unanswered_dialogs = 0;
    host::session().script_errors.clear();
  }
  // The message boxes in the order they were shown, one per line, so that one comparison covers
  // their number, order and wording. Other log lines, such as fields, rows and beeps, are left
  // out.
  static std::string boxes() {
    std::string all;
    for (const std::string& line : host::session().log)
      if (line.rfind("box ", 0) == 0) all += line + "\n";
    return all;
  }
  // `bytes` with the text field at `offset` (of `size` bytes) set as the library stores it.
  static void put_field(std::string& bytes, size_t offset, size_t size, const std::string& text) {
    // Padding with `size` NULs and then cutting to `size` gives exactly `size` bytes, so nothing
    // after the field moves. "MY MILL" in a field of 30 becomes 7 characters and 23 NULs, which
    // also wipes the rest of a longer old text. A text that fills the field gets no NUL.
    bytes.replace(offset, size, (text + std::string(size, '\0')).substr(0, size));
  }
  // A pointer, because the library can be loaded only after the base SetUp has prepared the
  // folder, and has to go before the base TearDown.
  std::unique_ptr<LoadedPost> post;
};

TEST_F(MachineFileDialogs, GeneralTextsAreStoredAtTheirOffsets) {
  const std::string before = read(machine());
  // Each is one character shorter than its field of 256 or 30 bytes, the longest text that still
  // leaves room for a closing NUL.
  const std::string title(255, 't'), text2(29, '2');
  run(25, "dialog \"General texts\"\nset \"Header text 1\" \"MY MILL\"\nset \"Header text 2\" " + text2 +
              "\nset \"Header text 3\" \"caf\xc3\xa9\"\nset \"\" " + title +
              "\nset \"NC file pattern\" \"/nc/*.NC\"\nset Editor \"/usr/bin/my editor\"\nok\n");
  // The expected image starts as the whole old file and only the six edited fields are changed.
  // The comparison therefore also proves that the bytes between them, such as 346 to 375, and
  // everything after the last one stay as they were.
  std::string expected = before;
  put_field(expected, 0, 30, "MY MILL");
  put_field(expected, 30, 30, text2);
  put_field(expected, 60, 30, "caf\xe9");  // one byte per character of the 1252 code page
  put_field(expected, 90, 256, title);
  put_field(expected, 376, 30, "/nc/*.NC");
  put_field(expected, 466, 90, "/usr/bin/my editor");
  const std::string after = read(machine());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(after[30 + 29], '\0');
  EXPECT_EQ(count_lines("beep"), 1);

  // A cancelled dialog drops what was typed. The beep count stays at 1 because the one from the
  // confirmed dialog is still in the log.
  run(25, "dialog \"General texts\"\nset \"Header text 1\" OTHER\ncancel\n");
  EXPECT_EQ(read(machine()), after);
  EXPECT_EQ(count_lines("beep"), 1);
}

TEST_F(MachineFileDialogs, MachineParametersAreStoredAtTheirOffsets) {
  // One row per numeric field: what is typed, where it lands and what is read back. `kind` picks
  // the reader, and a double holds int16, int32 and float values without loss. "250000.9" in a
  // whole-number field is stored as 250000, so the fraction is cut off, not rounded.
  struct Field {
    const char* label;
    const char* typed;
    size_t offset;
    char kind;  // 's' int16, 'i' int32, 'f' float
    double stored;
  } fields[] = {
      {"Machine parameter 1", "-12", 564, 's', -12},         {"Machine parameter 2", "300", 566, 's', 300},
      {"Block-number increment", "10", 568, 's', 10},        {"Machine parameter 3", "7", 570, 's', 7},
      {"Machine parameter 4", "-32768", 572, 's', -32768},   {"Pair table", "3", 576, 's', 3},
      {"Maximum characters per file", "250000.9", 580, 'i', 250000},
      {"Maximum blocks per file", "2000", 584, 'i', 2000},   {"Maximum spindle speed", "12000", 592, 'f', 12000},
      {"Machine limit 588", "2.5", 588, 'f', 2.5},           {"Machine limit 600", "3", 600, 'f', 3},
      {"Machine parameter 596", "0.125", 596, 'f', 0.125},   {"Machine limit 604", "150", 604, 'f', 150},
      {"Machine parameter 608", "1", 608, 'f', 1},           {"Machine parameter 612", "2", 612, 'f', 2},
      {"Machine parameter 616", "3", 616, 'f', 3},           {"Machine parameter 620", "4", 620, 'f', 4},
      {"Machine parameter 624", "-4.5", 624, 'f', -4.5},     {"Machine parameter 628", "6", 628, 'f', 6},
      {"Machine limit 632", "0.5", 632, 'f', 0.5},           {"Machine parameter 636", "7", 636, 'f', 7},
      {"Machine parameter 640", "8", 640, 'f', 8},           {"Machine parameter 644", "1e30", 644, 'f', 1e30},
  };
  const std::string before = read(machine());
  std::string script = "dialog \"Machine parameters\"\nset \"Block start text\" /\nset \"Block end text\" \";\"\n";
  for (const Field& f : fields) script += "set \"" + std::string(f.label) + "\" " + f.typed + "\n";
  run(26, script + "ok\n");
  const std::string after = read(machine());
  for (const Field& f : fields) {
    const double v = f.kind == 's' ? stored_i16(after, f.offset) : f.kind == 'i' ? stored_i32(after, f.offset)
                                                                                 : stored_f32(after, f.offset);
    // A float field keeps only the nearest float, so the expected value takes the same rounding
    // first. Without it 1e30, which has no exact float, would compare unequal.
    EXPECT_EQ(v, f.kind == 'f' ? double(float(f.stored)) : f.stored) << f.label;
  }
  EXPECT_EQ(stored_text(after, 406, 30), "/");
  EXPECT_EQ(stored_text(after, 436, 30), ";");
  EXPECT_EQ(after.substr(0, 406), before.substr(0, 406));
  // The substring runs to the end of the file, so this also checks that the file kept its length.
  EXPECT_EQ(after.substr(652), before.substr(652));  // the three new pairs are the zeros already there
  // Both split warnings, then the confirmation.
  EXPECT_EQ(boxes(),
            "box 2 \"NC file\": The NC program will be split into several files: the machine file "
                         "limits its blocks or characters per file.\n"
                         "box 2 \"NC file\": The NC program will be split into several files: the machine file "
                         "limits its blocks or characters per file.\n");
  EXPECT_EQ(host::error_box_count(), 0);  // warnings of valid values are no error boxes
  EXPECT_EQ(count_lines("beep"), 1);
}

TEST_F(MachineFileDialogs, ParametersThatFailTheChecksNeverReplaceAGoodFile) {
  const std::string before = read(machine());
  // Confirmed with 50 blocks, then cancelled: the stored values still fail, so the dialog is
  // shown again and again.
  run_until_stopped(26, "dialog \"Machine parameters\"\nset \"Maximum blocks per file\" 50\nok\n"
                        "dialog \"Machine parameters\"\ncancel\n");
  // One box for the 50 that was confirmed, and more for each return of the dialog: cancelling does
  // not end the loop while the values in memory fail.
  EXPECT_GE(count_lines("The maximum blocks per file must be 0 or at least 100."), 3) << log_text();
  EXPECT_EQ(read(machine()), before);
  EXPECT_EQ(count_lines("beep"), 0);

  host::session().log.clear();
  // 150 meets the minimum of 100, so this time the dialog closes and the file is written.
  run(26, "dialog \"Machine parameters\"\nset \"Maximum blocks per file\" 150\nok\n");
  EXPECT_TRUE(log_has("field \"Maximum blocks per file\" = 50"));  // the values kept in memory
  EXPECT_EQ(stored_i32(read(machine()), 584), 150);
  EXPECT_EQ(count_lines("box"), 1);  // the split warning
  EXPECT_EQ(count_lines("beep"), 1);
}

TEST_F(MachineFileDialogs, NumbersTheFieldsCannotHoldAreRefusedAndShownAgain) {
  const std::string before = read(machine());
  // Each OK reports one bad field and brings the dialog back with the typed values, so every step
  // repairs the previous error and meets the next. 3000000000 exceeds the int32 maximum of
  // 2147483647, 1e39 exceeds the float maximum of about 3.4e38, and nan is no whole number. The
  // final cancel leaves the file untouched.
  run(26, "dialog \"Machine parameters\"\nset \"Maximum characters per file\" 3000000000\nok\n"
          "dialog \"Machine parameters\"\nset \"Maximum characters per file\" 0\nset \"Machine limit 600\" 1e39\nok\n"
          "dialog \"Machine parameters\"\nset \"Maximum blocks per file\" nan\nset \"Machine limit 600\" 2\nok\n"
          "dialog \"Machine parameters\"\ncancel\n");
  EXPECT_EQ(boxes(),
            "box 2 \"Post-processor error\": Maximum characters per file: the value must be a whole number of 32 "
            "bits.\n"
            "box 2 \"Post-processor error\": Machine limit 600: the value must be a number within the range of a "
            "float.\n"
            "box 2 \"Post-processor error\": Maximum blocks per file: the value must be a whole number of 32 bits.\n");
  EXPECT_TRUE(log_has("field \"Maximum characters per file\" = 3000000000"));  // typed values shown again
  EXPECT_EQ(read(machine()), before);
}

TEST_F(MachineFileDialogs, PairsAreStoredAsWholeNumbersWhenTheListIsLeft) {
  // With a pair count of 0 the command shows only the box. Comparing the entire log proves that no
  // dialog opened and nothing beeped.
  run(27, "");
  EXPECT_EQ(log_text(), "box 2 \"Post-processor error\": The machine file has no pairs.\n");
  run(26, "dialog \"Machine parameters\"\nset \"Pair table\" 3\nok\n");
  const std::string three = read(machine());

  // Cancelling the dialog of a pair drops the 5 typed there, so leaving the list afterwards writes
  // nothing different.
  run(27, "dialog \"Pair table\"\nselect 1\nok\ndialog \"Pair 1\"\nset \"First value\" 5\ncancel\n"
          "dialog \"Pair table\"\ncancel\n");
  EXPECT_EQ(read(machine()), three);

  host::session().log.clear();
  // Fractions are cut toward zero: 12.9 becomes 12 and -7.5 becomes -7. For the same reason
  // 32767.9 is accepted as 32767, while 40000 is refused and the dialog of the same pair comes
  // back. Both ends of the int16 range are covered.
  run(27, "dialog \"Pair table\"\nselect 2\nok\ndialog \"Pair 2\"\nset \"First value\" 12.9\nset \"Second value\" -7.5\nok\n"
          "dialog \"Pair table\"\nselect 3\nok\ndialog \"Pair 3\"\nset \"First value\" 40000\nok\n"
          "dialog \"Pair 3\"\nset \"First value\" -32768\nset \"Second value\" 32767.9\nok\n"
          "dialog \"Pair table\"\ncancel\n");
  // The row shows the second value before the first, the opposite of the order in the file.
  EXPECT_TRUE(log_has("row 2: Pair 2   Second value -7   First value 12   ")) << log_text();
  EXPECT_TRUE(log_has("box 2 \"Post-processor error\": First value: the value must be a whole number from -32768 "
                      "to 32767."));
  EXPECT_TRUE(log_has("field \"First value\" = 40000"));
  const std::string after = read(machine());
  const int16_t pairs[] = {0, 0, 12, -7, -32768, 32767};
  // A pair takes 4 bytes, its first value and then its second. Pair 2 is thus at 12004 and 12006,
  // and three pairs end at 12012, where the comparison of the remaining bytes starts.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(stored_i16(after, 12000 + 2 * i), pairs[i]) << i;
  EXPECT_EQ(after.substr(0, 12000), three.substr(0, 12000));
  EXPECT_EQ(after.substr(12012), three.substr(12012));
}

TEST_F(MachineFileDialogs, ThePairListShowsAtMost250Rows) {
  MachineFile mf = standard_machine("");
  mf.header.pair_count = 300;
  const std::vector<uint8_t> image = machine_file_image(mf);
  // Binary mode keeps the image byte for byte. The stream is a temporary that closes at the end of
  // this statement, so the file is complete before the next command opens it.
  std::ofstream(dir / "MANY.CFG", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
  run(23, file((dir / "MANY.CFG").string()));
  EXPECT_TRUE(log_has("The pair table holds more than 250 pairs."));
  // The 300 pairs are still loaded after the warning; only the list is cut at 250 rows.
  run(27, "dialog \"Pair table\"\ncancel\n");
  EXPECT_TRUE(log_has("row 250: Pair 250"));
  EXPECT_FALSE(log_has("row 251:"));
}

TEST_F(MachineFileDialogs, AnAddressEntryIsStoredAtItsOffsets) {
  const std::string before = read(machine());
  // Turns on all eight check boxes, so that the stored word below has every flag bit set.
  std::string checks;
  for (const char* label : {"Zero written as 0", "Invert sign", "Plus sign", "Leading zeros", "Keep decimal separator",
                            "Keep trailing zeros", "Incremental", "Name when unchanged"})
    checks += "check \"" + std::string(label) + "\" on\n";
  // Page 2 of the bundled file names no address (pages 0 and 1 are its millimetre and inch formats).
  run(28, "dialog \"Address formats\"\nselect 3\nok\ndialog \"Empty page\"\ncancel\n"
          "dialog \"Address formats     Address page 2 :\"\nselect 14\nok\n"
          "dialog \"14 - Address\"\nset Description \"rotary axis\"\nset Name ABCDEFGH\n" + checks +
          "set \"Integer digits\" 6\nset \"Decimal separator\" ,\nset Decimals 2\nok\n"
          "dialog \"Address formats     Address page 2 :\"\ncancel\ndialog \"Address formats\"\ncancel\n");
  const std::string after = read(machine());
  // A page is 100 records of 10 bytes, a 16-bit format word and a name of 8. Rows count from 1 but
  // pages and records from 0, so "select 3" opens page 2 and address 14 is record 13: 1000 + 213 *
  // 10 = 3130.
  const size_t record = 1000 + (100 * 2 + 13) * 10;
  // The word splits into 0xF898 for the eight flags, 0x0600 for 6 digits in bits 8 to 10, 0x0040
  // for the separator in bits 5 and 6, and 0x0002 for the decimals in bits 0 to 2.
  EXPECT_EQ(stored_u16(after, record), 0xFEDA);  // every flag, 6 digits, separator ",", 2 decimals
  EXPECT_EQ(after.substr(record + 2, 8), "ABCDEFGH");  // a full name has no NUL
  // Descriptions are stored once per address, not per page: 100 texts of 50 bytes from 7000 on.
  // Address 14 has its text at 7650.
  EXPECT_EQ(stored_text(after, 7000 + 13 * 50, 50), "rotary axis");
  // Fixed address 13 had no description: it took its default one with this page.
  EXPECT_EQ(stored_text(before, 7000 + 12 * 50, 50), "");
  EXPECT_EQ(stored_text(after, 7000 + 12 * 50, 50), "Spindle speed");
  // Rows: the number and name padded to 15 characters, then the description; "*" marks a fixed
  // address, which shows its default description when it has none.
  EXPECT_TRUE(log_has("row 13: * 13 -         Spindle speed"));
  EXPECT_TRUE(log_has("row 5: *  5 -         X axis"));
  EXPECT_TRUE(log_has("row 3:    3 -         program number"));
  EXPECT_TRUE(log_has("row 14:   14 - ABCDEFGHrotary axis"));
  // Only the one record and the descriptions of addresses 13 and 14, 100 bytes from 7600 on, may
  // differ. They are taken over from the new file since their contents were checked above.
  std::string expected = before;
  expected.replace(record, 10, after.substr(record, 10));
  expected.replace(7000 + 12 * 50, 100, after.substr(7000 + 12 * 50, 100));
  EXPECT_EQ(after, expected);
  EXPECT_EQ(count_lines("beep"), 0);
}

TEST_F(MachineFileDialogs, ListsPreselectTheRowAfterTheOneChosenLast) {
  const std::string before = read(machine());
  // An "ok" without "select" takes the preselected row, so the title of the next dialog reveals
  // which row that was. A cancelled entry still moves the selection on. The address position is
  // shared by the pages: after address 2 on page 0 and visits to pages 1, 2 and 5, page 0 offers
  // address 3.
  run(28, "dialog \"Address formats\"\nselect 1\nok\n" + page0_list + "select 99\nok\ndialog \"99 - Address\"\ncancel\n" +
              page0_list + "ok\ndialog \"1 - Block number\"\ncancel\n" +            // past the last row: the first
              page0_list + "ok\ndialog \"2 - Word after the block number\"\ncancel\n" + page0_list + "cancel\n" +
              "dialog \"Address formats\"\nok\n" + page1_list + "cancel\n" +            // the page after page 0
              "dialog \"Address formats\"\nok\ndialog \"Empty page\"\ncancel\n"       // and the one after it
              "dialog \"Address formats     Address page 2 :\"\ncancel\n"
              "dialog \"Address formats\"\nselect 6\nok\ndialog \"Empty page\"\ncancel\n"
              "dialog \"Address formats     Address page 5 :\"\ncancel\n"
              "dialog \"Address formats\"\nok\n" +                                      // after page 5: page 0
              page0_list + "ok\ndialog \"3 - Address\"\ncancel\n" + page0_list + "cancel\n" +
              "dialog \"Address formats\"\ncancel\n");
  EXPECT_EQ(read(machine()), before);
}

TEST_F(MachineFileDialogs, DigitsOrDecimalsAbove7AreRefusedWithABeep) {
  const std::string before = read(machine());
  // Digits and decimals each have three bits in the format word, so 7 is the largest value that
  // fits. The first OK fails on 8 digits; the second has valid digits but fails on 9 decimals.
  run(28, "dialog \"Address formats\"\nselect 1\nok\n" + page0_list + "select 5\nok\n" +
              "dialog \"5 - X axis\"\nset \"Integer digits\" 8\nok\n"
              "dialog \"5 - X axis\"\nset \"Integer digits\" 3\nset Decimals 9\nok\n"
              "dialog \"5 - X axis\"\ncancel\n" + page0_list + "cancel\ndialog \"Address formats\"\ncancel\n");
  // In this dialog the beep signals a refusal, whereas the texts and parameters dialogs beep after
  // a successful save.
  EXPECT_EQ(count_lines("beep"), 2);
  EXPECT_TRUE(log_has("field \"Integer digits\" = 8"));  // shown again as typed
  EXPECT_TRUE(log_has("field \"Decimals\" = 9"));
  EXPECT_EQ(read(machine()), before);
}

TEST_F(MachineFileDialogs, APageWithoutNamesTakesACopyOfAnExistingPageOnly) {
  const std::string before = read(machine());
  // Pages run from 0 to 5, so 6 and -1 lie just outside the range, and the third answer names a
  // valid page but cancels. In all three cases page 3 opens with no names in its title and the
  // file stays the same.
  for (const char* answer : {"set \"Copy the formats of page\" 6\nok\n", "set \"Copy the formats of page\" -1\nok\n",
                             "set \"Copy the formats of page\" 0\ncancel\n"}) {
    run(28, "dialog \"Address formats\"\nselect 4\nok\ndialog \"Empty page\"\n" + std::string(answer) +
                "dialog \"Address formats     Address page 3 :\"\ncancel\ndialog \"Address formats\"\ncancel\n");
    EXPECT_EQ(read(machine()), before) << answer;
  }
  run(28, "dialog \"Address formats\"\nselect 4\nok\ndialog \"Empty page\"\nset \"Copy the formats of page\" 0\nok\n"
          "dialog \"Address formats     Address page 3 :  N  O   X  Y  Z  F  S\"\ncancel\n"
          "dialog \"Address formats\"\ncancel\n");
  const std::string after = read(machine());
  // Page 3 occupies bytes 4000 to 4999 and must now equal page 0 at 1000. The next two checks
  // cover the header with pages 0 to 2, and then pages 4 and 5.
  EXPECT_EQ(after.substr(1000 + 300 * 10, 1000), before.substr(1000, 1000));
  EXPECT_EQ(after.substr(0, 4000), before.substr(0, 4000));
  EXPECT_EQ(after.substr(5000, 2000), before.substr(5000, 2000));
}

TEST_F(MachineFileDialogs, ACopyBecomesTheLoadedMachineFile) {
  const fs::path lib = dir / "lib", copy = lib / "NEW.CFG";
  const std::string fanuc = read(machine());
  // The first file answer is the source, the second the target.
  run(24, "dialog \"New machine file\"\nselect 1\nok\n" + file(machine().string()) + file(copy.string()));
  EXPECT_EQ(read(copy), fanuc);
  EXPECT_EQ(count_lines("box"), 0);
  // Editing a text shows which file is loaded: the change must reach the copy and leave the
  // original alone.
  run(25, "dialog \"General texts\"\nset \"Header text 1\" NEW\nok\n");
  EXPECT_EQ(stored_text(read(copy), 0, 30), "NEW");
  EXPECT_EQ(read(machine()), fanuc);

  // Onto itself, by its name or through a link: nothing is copied, nothing changes.
  const std::string copied = read(copy);
  // The link has a different name but leads to the same file, so comparing path texts would not
  // reveal that source and target are one. The link must also survive as a link and not be
  // replaced by a regular file.
  fs::create_symlink(copy, lib / "LINK.CFG");
  for (const fs::path& target : {copy, lib / "LINK.CFG"}) {
    run(24, "dialog \"New machine file\"\nselect 1\nok\n" + file(copy.string()) + file(target.string()));
    EXPECT_EQ(read(copy), copied) << target;
    EXPECT_TRUE(fs::is_symlink(lib / "LINK.CFG"));
  }
  EXPECT_EQ(count_lines("box"), 0);

  // A copy that fails is reported, and the loaded machine file stays.
  const std::pair<fs::path, fs::path> failing[] = {{copy, dir / "no folder" / "X.CFG"}, {lib / "NONE.CFG", lib / "Y.CFG"}};
  for (const auto& [source, target] : failing) {
    run(24, "dialog \"New machine file\"\nselect 1\nok\n" + file(source.string()) + file(target.string()));
    EXPECT_TRUE(log_has("The machine file could not be copied: " + source.string() + " -> " + target.string()));
    EXPECT_FALSE(fs::exists(target));
  }
  // The edit again lands in NEW.CFG, which shows that neither failed copy changed the loaded file.
  run(25, "dialog \"General texts\"\nset \"Header text 1\" AGAIN\nok\n");
  EXPECT_EQ(stored_text(read(copy), 0, 30), "AGAIN");
  // The three entries the folder starts with, plus NEW.CFG and LINK.CFG.
  EXPECT_EQ(std::distance(fs::directory_iterator(lib), fs::directory_iterator()), 5);  // no leftovers
}

TEST_F(MachineFileDialogs, ANewEmptyFileStartsFromNothingAndKeepsItsUserUntilItPasses) {
  const fs::path empty = dir / "lib" / "EMPTY.CFG";
  // The file is created with no bytes and becomes the loaded one at once. Its zeroed parameters
  // fail the checks, which the box reports.
  run(24, "dialog \"New machine file\"\nselect 2\nok\n" + file(empty.string()));
  EXPECT_EQ(fs::file_size(empty), 0u);
  EXPECT_EQ(boxes(), "box 2 \"Post-processor error\": Machine limit 604 must be at least 100.\n");

  host::session().log.clear();
  // Texts are saved even though the parameters do not pass yet. This first save writes the full
  // layout: 1000 bytes of header, 6000 of formats and 5000 of descriptions.
  run(25, "dialog \"General texts\"\nset \"Header text 1\" E\nok\n");
  EXPECT_TRUE(log_has("field \"Header text 2\" = \"\""));
  std::string stored = read(empty);
  ASSERT_EQ(stored.size(), 12000u);  // header, formats, descriptions; no pairs, no event text
  EXPECT_EQ(stored_text(stored, 0, 30), "E");
  EXPECT_EQ(stored.substr(1000, 6000), std::string(6000, '\0'));
  EXPECT_EQ(stored_text(stored, 7000, 50), "block number");  // descriptions keep what was in memory
  EXPECT_EQ(stored_f32(stored, 604), 0.0f);

  // The parameters dialog comes back until the values pass; what is typed meanwhile is kept.
  run_until_stopped(26, "dialog \"Machine parameters\"\nset \"Machine limit 604\" 100\nok\n");
  EXPECT_EQ(stored_f32(read(empty), 604), 100.0f);
  host::session().log.clear();
  // Limit 604 is not typed again: it still holds the 100 from before. With these four values added
  // all checks pass, so the dialog closes with a beep and no box.
  run(26, "dialog \"Machine parameters\"\nset \"Machine limit 588\" 2\nset \"Maximum spindle speed\" 5000\n"
          "set \"Machine limit 600\" 2\nset \"Machine limit 632\" 1\nok\n");
  EXPECT_EQ(count_lines("box"), 0) << log_text();
  EXPECT_EQ(count_lines("beep"), 1);
  stored = read(empty);
  EXPECT_EQ(stored_f32(stored, 592), 5000.0f);
  EXPECT_EQ(stored_f32(stored, 632), 1.0f);
}

TEST_F(MachineFileDialogs, CancelledChoicesAndFileDialogsChangeNothing) {
  const fs::path lib = dir / "lib";
  const std::string fanuc = read(machine());
  // A "file" line without a path cancels the file dialog. The scripts stop at the choice itself,
  // at the source, at the target and at the name of an empty file. Each element is a std::string
  // because a braced list in a range-for needs one common type.
  for (const std::string& script : {std::string("dialog \"New machine file\"\ncancel\n"),
                                    std::string("dialog \"New machine file\"\nselect 1\nok\nfile\n"),
                                    "dialog \"New machine file\"\nselect 1\nok\n" + file(machine().string()) + "file\n",
                                    std::string("dialog \"New machine file\"\nselect 2\nok\nfile\n")}) {
    run(24, script);
    // Still the three entries from the start, so no cancelled step left an empty or partial file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(lib), fs::directory_iterator()), 3) << script;
    EXPECT_EQ(read(machine()), fanuc) << script;
  }
  EXPECT_EQ(count_lines("box"), 0);
}

TEST_F(MachineFileDialogs, ASaveThatFailsIsShownWithoutABeep) {
  // The machine file is already loaded, so both dialogs still open from memory and only the save
  // meets the missing file.
  fs::remove(machine());
  run(25, "dialog \"General texts\"\nset \"Header text 1\" X\nok\n");
  run(26, "dialog \"Machine parameters\"\nset \"Machine parameter 1\" 4\nok\n");
  EXPECT_EQ(count_lines("The machine file could not be saved: " + machine().string()), 2) << log_text();
  EXPECT_EQ(count_lines("beep"), 0);
  // A failed save must not create the file anew.
  EXPECT_FALSE(fs::exists(machine()));
}

}  // namespace
}  // namespace post::test
