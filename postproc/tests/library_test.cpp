// The post-processor library as Carvex uses it: loaded from its file, driven through its four
// entry points, reading the host's machining database and answering through the host's script.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"
#include "postproc/machine_file.hpp"
#include "postproc/post_library.hpp"
#include "postproc/tests/support/host_machinings.hpp"
#include "postproc/tests/support/loaded_post.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using host::testing::log_has;
using host::testing::queue_answers;

// A test here loads the library through LoadedPost, queues the answers for the host's dialogs
// before the command that asks for them, and then checks the host's log and the files written.
class Library : public LibraryTest {
 protected:
  static std::vector<std::string> nc_lines(const std::string& text) { return crlf_lines(text); }
};

// A move of the program: G0 or G1 and the position and feed in force after its block.
struct Move {
  int g;
  // The feed is NAN for a rapid, where it has no meaning and must not be compared.
  double x, y, z, f;
};

// The moves the toolpath stands for: each point that is not a pass marker, in chain order, moved
// to by the type of the point before it (its own type for the first).
std::vector<Move> expected_moves(const std::vector<K_GOTO>& points, double tool_feed, double unit) {
  std::vector<Move> moves;
  int previous = -1;
  for (const K_GOTO& p : points) {
    // A marker is skipped before previous is updated, so the type in force carries over it: the
    // lift-off after a marker is still decided by the feed point before that marker.
    if (p.type() == goto_pass_marker) continue;
    // For clearance, approach, lead-in, feed this gives G0, G0, G0, G1: the lead-in point itself
    // is reached as a rapid because the approach point before it decides, and only the move after
    // it is a cut.
    const int deciding = previous < 0 ? p.type() : previous;
    const bool feed = deciding == goto_feed || deciding == goto_lead_in || deciding == goto_lift_off;
    // A point's own feed wins over the tool's, and both are scaled like the positions: 0.45
    // becomes 450 with the factor 1000.
    const double f = feed ? (p.feed != 0 ? p.feed : tool_feed) * unit : NAN;
    moves.push_back({feed ? 1 : 0, p.x * unit, p.y * unit, p.z * unit, f});
    previous = p.type();
  }
  return moves;
}

// The moves of an NC program: blocks with a G0 or G1 word; words left out keep their value.
std::vector<Move> program_moves(const std::vector<std::string>& lines) {
  std::vector<Move> moves;
  // A word that the program has not yet given stays NAN, and EXPECT_NEAR fails on NAN, so a first
  // move without one of its axes is noticed.
  double x = NAN, y = NAN, z = NAN, f = NAN;
  for (const std::string& line : lines) {
    int g = -1;
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < line.size()) {
      size_t end = line.find(' ', pos);
      if (end == std::string::npos) end = line.size();
      if (end > pos) words.push_back(line.substr(pos, end - pos));
      pos = end + 1;
    }
    // Whole words are compared, so G28, G43 or G90 is not taken for a move.
    for (const std::string& w : words) g = w == "G0" ? 0 : w == "G1" ? 1 : g;
    // Blocks without G0 or G1 are dropped before their words are read; otherwise the Z0. of "G91
    // G28 Z0." would be taken as the position.
    if (g < 0) continue;
    for (const std::string& w : words) {
      // A single character has no number after it, and std::stod would throw on the empty rest.
      if (w.size() < 2) continue;
      const double v = std::stod(w.substr(1));
      if (w[0] == 'X') x = v;
      if (w[0] == 'Y') y = v;
      if (w[0] == 'Z') z = v;
      if (w[0] == 'F') f = v;
    }
    // A rapid reports no feed, but f itself is kept, as a later G1 may leave its F word out.
    moves.push_back({g, x, y, z, g == 1 ? f : NAN});
  }
  return moves;
}

// Index of the first line at or after `from` that contains `text`; lines.size() when none.
size_t find_line(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

TEST_F(Library, RunWritesEveryToolpathPointAsAMoveInTheUserUnit) {
  // The host's lengths are in metres, as the factors 1000 and 1 / 0.0254 in the cases below show.
  const double mm = 0.001;
  // The markers carry the position 0, 0, 0, so one taken for a point would show as an extra move
  // to the origin. Of the ten entries eight are moves: three rapids, four cuts, and a last rapid,
  // because the point before it is a retract.
  const std::vector<K_GOTO> first = chain({
      point(0, 0, 0, goto_pass_marker), point(10 * mm, 20 * mm, 5 * mm, goto_clearance),
      point(10 * mm, 20 * mm, 1 * mm, goto_approach), point(10 * mm, 20 * mm, -1 * mm, goto_lead_in),
      point(15.5 * mm, 20 * mm, -1 * mm, goto_feed), point(15.5 * mm, -2.25 * mm, -1.5 * mm, goto_feed, 0.45f),
      point(0, 0, 0, goto_pass_marker), point(-3.125 * mm, -2.25 * mm, -1.5 * mm, goto_lift_off),
      point(-3.125 * mm, -2.25 * mm, 5 * mm, goto_retract), point(40 * mm, 40 * mm, 5 * mm, goto_feed),
  });
  const std::vector<K_GOTO> second = chain({
      point(1 * mm, 2 * mm, 8 * mm, goto_clearance), point(1 * mm, 2 * mm, 0.5 * mm, goto_feed),
      point(7.75 * mm, 2 * mm, 0.5 * mm, goto_feed, 0.2f), point(7.75 * mm, 2 * mm, 8 * mm, goto_retract),
  });
  struct Case {
    unsigned char unit;
    double factor;
  } cases[] = {{0, 1000.0}, {1, 1 / 0.0254}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit ? "inch" : "mm");
    // The log is counted exactly below, so each unit starts with an empty session.
    host::reset_session();
    cad_cfg.unit = c.unit;
    const fs::path lib = dir / (c.unit ? "inch" : "mm");
    LoadedPost post(lib, true, true);
    ASSERT_TRUE(post.loaded());
    post.start();
    const uint32_t tool_a = add_tool(tool(tool_ball, 0.006, 1200, 0.3f));
    const uint32_t tool_b = add_tool(tool(tool_flat, 0.010, 800, 0.5f));
    List<uint32_t> ids(20);
    for (uint32_t id : {add_machining(tool_a, first), add_machining(tool_b, second, 101)}) ids.append(id);
    EXPECT_EQ(post.set_machining(&ids), 20);  // the source's capacity
    ids.clear();                                // the library keeps its own copy
    const std::string nc = (lib / "PART.NC").string();
    // The answers are used in the order the library asks: first the save dialog gets the file
    // name, then the question about opening it gets "no".
    queue_answers(file(nc) + "answer no\n");
    post.exec_menu(21);
    // No step left over means that the library really asked for each answer that was queued.
    EXPECT_TRUE(host::session().steps.empty()) << log_text();
    EXPECT_EQ(host::session().wait_cursor, 0);
    EXPECT_TRUE(log_has("box 8 \"NC program\": Open the NC file?  " + nc)) << log_text();
    // The question is the only box, so the run reported no error.
    EXPECT_EQ(count_lines("box"), 1) << log_text();

    const std::vector<std::string> lines = nc_lines(read(nc));
    std::vector<Move> want = expected_moves(first, 0.3f, c.factor);
    for (const Move& m : expected_moves(second, 0.5f, c.factor)) want.push_back(m);
    const std::vector<Move> got = program_moves(lines);
    // The loop below indexes both lists by the same number, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(got.size(), want.size()) << read(nc);
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("move " + std::to_string(i + 1));
      EXPECT_EQ(got[i].g, want[i].g);
      // Rounding to three decimals moves a value by at most 0.0005, and rounding a feed to one
      // decimal by at most 0.05; the tolerances lie just above these.
      EXPECT_NEAR(got[i].x, want[i].x, 0.0006);
      EXPECT_NEAR(got[i].y, want[i].y, 0.0006);
      EXPECT_NEAR(got[i].z, want[i].z, 0.0006);
      if (want[i].g == 1) {
        EXPECT_NEAR(got[i].f, want[i].f, 0.06);
      }
    }
    // Tool changes with their spindle words, each before the moves of its tool.
    const size_t t1 = find_line(lines, " T1 M6"), t2 = find_line(lines, " T2 M6");
    // find_line gives lines.size() for a text that is not there, so each "less than" also proves
    // that the text on its left was found.
    EXPECT_LT(t1, find_line(lines, " G0 "));
    EXPECT_LT(find_line(lines, " S1200 M3", t1), t2);
    EXPECT_LT(t2, lines.size());
    EXPECT_LT(find_line(lines, " G43 H2", t2), lines.size());
    EXPECT_LT(find_line(lines, " S800 M3", t2), lines.size());
    EXPECT_EQ(find_line(lines, " T3"), lines.size());
    EXPECT_EQ(lines.back(), "%");
    EXPECT_NE(lines[lines.size() - 2].find(" M30"), std::string::npos);
  }
}

TEST_F(Library, AnNcFileThatCannotBeCreatedIsOneErrorAndNoQuestion) {
  LoadedPost post(dir / "lib", true, true);
  ASSERT_TRUE(post.loaded());
  post.start();
  const uint32_t t = add_tool(tool(tool_ball, 0.006, 1200, 0.3f));
  post.select({add_machining(t, chain({point(0.001, 0.001, 0.001, goto_feed), point(0.002, 0.001, 0.001, goto_feed)}))});
  // Only the save dialog is answered, as no question may follow when the file cannot be created.
  queue_answers(file((dir / "no such folder" / "PART.NC").string()));
  post.exec_menu(21);
  EXPECT_EQ(count_lines("box"), 1) << log_text();
  EXPECT_EQ(count_lines("(error 2)"), 1) << log_text();
  EXPECT_FALSE(log_has("Open the NC file?"));
  EXPECT_TRUE(host::session().script_errors.empty());
}

TEST_F(Library, AMissingMachineFileIsALoadErrorAndCreatesNoFile) {
  // The last flag leaves out the machine file, the one before it the message file.
  LoadedPost post(dir / "lib", true, false);
  ASSERT_TRUE(post.loaded());
  post.start();
  EXPECT_EQ(count_lines("The machine file cannot be read"), 1) << log_text();
  post.select({add_machining(add_tool(tool(tool_ball, 0.006, 1200, 0.3f)), {})});
  const fs::path nc = dir / "PART.NC";
  queue_answers(file(nc.string()));
  post.exec_menu(21);
  // The count goes from 1 to 2: the run tries the load again and reports it again, rather than
  // going on without a machine.
  EXPECT_EQ(count_lines("The machine file cannot be read"), 2) << log_text();
  // The machine file has to be read before the NC file is opened; the other way round, a failed
  // run would leave an empty program behind.
  EXPECT_FALSE(fs::exists(nc));
  EXPECT_FALSE(log_has("Open the NC file?"));
}

TEST_F(Library, NoMachiningSelectedWritesOnlyTheProgramStart) {
  LoadedPost post(dir / "lib", true, true);
  ASSERT_TRUE(post.loaded());
  post.start();
  List<uint32_t> none(30);
  // The result is the capacity of the list, 30, even though it holds no machining.
  EXPECT_EQ(post.set_machining(&none), 30);
  const fs::path nc = dir / "EMPTY.NC";
  queue_answers(file(nc.string()) + "answer no\n");
  post.exec_menu(21);
  const std::vector<std::string> lines = nc_lines(read(nc));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "%");
  EXPECT_EQ(lines[1], "O1000");
  EXPECT_EQ(find_line(lines, "M30"), lines.size());  // no program end: no tool was found
  EXPECT_TRUE(log_has("Open the NC file?"));
}

TEST_F(Library, WithoutItsMessageFileTheLibraryShowsPlaceholders) {
  LoadedPost post(dir / "lib", false, true);
  ASSERT_TRUE(post.loaded());
  post.start();
  EXPECT_TRUE(log_has("box 2 \"file not found\": file NUVEX.MES not found")) << log_text();
  EXPECT_EQ(count_lines("box"), 1);  // no machine file is loaded
  post.select({add_machining(add_tool(tool(tool_ball, 0.006, 1200, 0.3f)), {})});
  queue_answers(file((dir / "PART.NC").string()));
  post.exec_menu(21);
  EXPECT_TRUE(log_has("save file \"message not available\"")) << log_text();
  // With no message file present, this text and the box above must come from the library itself.
  EXPECT_TRUE(log_has("The machine file cannot be read"));
  EXPECT_FALSE(fs::exists(dir / "PART.NC"));
}

TEST_F(Library, MenuCommandsNeedTheirBaseAndRange) {
  LoadedPost post(dir / "lib", true, true);
  ASSERT_TRUE(post.loaded());
  // With init alone the menu base is not set yet, so even command 21 is refused below.
  post.init();
  host::session().log.clear();
  // This one step has to outlast the refused commands and is used by the first accepted one, where
  // the missing name cancels the save dialog.
  queue_answers("file\n");
  EXPECT_EQ(post.exec_menu(21), 0);
  EXPECT_EQ(post.set_menu_base(21), 21);
  // With the base at 21, 31 lies above the range and 20 below it; both return 0 and leave the log
  // empty.
  EXPECT_EQ(post.exec_menu(31), 0);
  EXPECT_EQ(post.exec_menu(20), 0);
  EXPECT_TRUE(host::session().log.empty()) << log_text();
  // The result 1 says that the command belongs to this menu, not that it was carried through.
  EXPECT_EQ(post.exec_menu(21), 1);  // cancelled in the save dialog
  EXPECT_EQ(count_lines("save file"), 1);
  EXPECT_FALSE(log_has("Open the NC file?"));
  queue_answers("dialog \"General texts\"\ncancel\n");
  EXPECT_EQ(post.exec_menu(25), 1);
  EXPECT_TRUE(log_has("dialog 264 \"General texts\"")) << log_text();
  EXPECT_TRUE(host::session().steps.empty());
}

TEST_F(Library, TheViewerGetsTheFileAsItsOneArgument) {
  const fs::path viewer = dir / "view.sh", marker = dir / "viewed";
  // The script writes its argument count and first argument to a temporary name and then renames
  // it, so the loop that waits for the marker cannot read a half-written file.
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << marker.string() << ".tmp' && mv '"
                        << marker.string() << ".tmp' '" << marker.string() << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  LoadedPost post(dir / "lib", true, true, "#EDITOR=" + viewer.string() + "\n");
  ASSERT_TRUE(post.loaded());
  post.start();
  post.select({add_machining(add_tool(tool(tool_ball, 0.006, 1200, 0.3f)), chain({point(0.001, 0.002, 0.003, goto_feed)}))});

  // Menu 1 before any run: no question, straight to the open dialog.
  queue_answers("file\n");
  post.exec_menu(22);
  EXPECT_EQ(count_lines("box"), 0);
  EXPECT_TRUE(log_has("open file \"NC program\""));

  // The blanks and the semicolon would split this name if it went through a shell unquoted; the
  // "1" expected in the marker proves that it arrived as one argument.
  const std::string nc = (dir / "my part; rm -rf x.NC").string();
  queue_answers(file(nc) + "answer yes\n");
  post.exec_menu(21);
  // The viewer runs as a process of its own, so its marker may appear after exec_menu returns. The
  // wait ends after about 5 seconds, and the comparison below then fails.
  for (int i = 0; i < 500 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read(marker), "1\n" + nc + "\n");
  EXPECT_FALSE(log_has("editor of the machine file was not found"));  // the header names no editor

  // Menu 1 after the run offers that file first; "no" goes on to the open dialog.
  host::session().log.clear();
  queue_answers("answer no\nfile\n");
  post.exec_menu(22);
  EXPECT_TRUE(host::session().steps.empty());
  EXPECT_EQ(log_text(), "box 8 \"NC program\": Open the NC file?  " + nc + "\nopen file \"NC program\"\n");
}

TEST_F(Library, ANameOfMoreThan255BytesIsRefusedNotCut) {
  LoadedPost post(dir / "lib", true, true);
  ASSERT_TRUE(post.loaded());
  post.start();
  post.select({add_machining(add_tool(tool(tool_ball, 0.006, 1200, 0.3f)), {})});
  std::string name;
  // The folder and the file name stay near 140 bytes each, within the 255 that file systems
  // commonly allow for one name; only the path made of both is too long.
  for (int i = 0; i < 70; ++i) name += "\xc3\xa9";  // 70 characters, 140 bytes
  const fs::path folder = dir / name;
  // The folder must exist, or the run could fail for that reason and not for the length of the
  // name.
  fs::create_directories(folder);
  const fs::path nc = folder / (name + ".NC");  // under 256 characters, over 255 bytes
  queue_answers(file(nc.string()));
  post.exec_menu(21);
  EXPECT_TRUE(log_has("longer than 255 bytes")) << log_text();
  EXPECT_TRUE(fs::is_empty(folder));  // nothing written under a cut name either
  EXPECT_FALSE(log_has("Open the NC file?"));
}

TEST_F(Library, LoadingAnotherMachineFile) {
  LoadedPost post(dir / "lib", true, true);
  ASSERT_TRUE(post.loaded());
  post.start();
  post.select({add_machining(add_tool(tool(tool_ball, 0.006, 1200, 0.3f)), {})});
  MachineFile mf = standard_machine("$STARTPP\n\"OTHER MACHINE\"\n");
  const std::vector<uint8_t> image = machine_file_image(mf);
  std::ofstream(dir / "OTHER.CFG", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));

  // The steps serve two commands in turn: the bare "file" cancels the open dialog of 23, the other
  // two answer the save dialog and the question of 21.
  queue_answers("file\n" + file((dir / "A.NC").string()) + "answer no\n");
  post.exec_menu(23);  // cancelled: the default machine stays
  post.exec_menu(21);
  EXPECT_EQ(nc_lines(read(dir / "A.NC"))[0], "%");

  queue_answers(file((dir / "OTHER.CFG").string()) + file((dir / "B.NC").string()) + "answer no\n");
  post.exec_menu(23);
  post.exec_menu(21);
  // The new machine's template is this single line, so a block left from the default machine would
  // show as extra text.
  EXPECT_EQ(read(dir / "B.NC"), "OTHER MACHINE\r\n");

  host::session().log.clear();
  queue_answers(file((dir / "NONE.CFG").string()));
  post.exec_menu(23);
  EXPECT_TRUE(log_has("The machine file cannot be read")) << log_text();
}

TEST_F(Library, UnloadLeavesAListingItDidNotWrite) {
  // Going back in the destructor also covers an ASSERT that leaves the test early; later tests
  // would otherwise run in this test's folder.
  struct InFolder {
    explicit InFolder(const fs::path& d) : back(fs::current_path()) { fs::current_path(d); }
    ~InFolder() { fs::current_path(back); }
    fs::path back;
  };
  std::ofstream(dir / "PRINT.DOC") << "the user's own file\n";
  {
    // Declared before the library so that it is destroyed after it: the unload must still happen
    // in the folder that holds PRINT.DOC.
    InFolder here(dir);
    LoadedPost post(dir / "lib", true, true);
    ASSERT_TRUE(post.loaded());
    post.start();
  }
  EXPECT_EQ(read(dir / "PRINT.DOC"), "the user's own file\n");
}

TEST(NcDialog, FolderAndFilterComeFromTheHeaderPattern) {
  struct Case {
    const char* pattern;
    const char* folder;
    const char* filter;
  } cases[] = {
      {"C:\\NC\\*.NC", "C:/NC", "*.NC"},
      {"/home/nc/*.NC", "/home/nc", "*.NC"},
      {"*.NC", "LIB", "*.NC"},  // nothing before the "*": the library folder
      {"/*.NC", "LIB", "*.NC"},
      {"/home/nc", "/home/nc", "*.*"},
      {"", "LIB", "*.   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nc_dialog_folder(c.pattern, "LIB"), c.folder) << c.pattern;
    EXPECT_EQ(nc_dialog_filter(c.pattern), c.filter) << c.pattern;
  }
}

}  // namespace
}  // namespace post::test
