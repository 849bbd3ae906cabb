// Commands 20, 13 and 14 as a user runs them: morlan with Carvex on the example model, two
// parallel-planes operations with two tools, then the browser, the project and the verification
// program's stand-in, registered as a user registers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/tests/carvex_session.hpp"
#include "frame/tests/example_job.hpp"
#include "frame/tests/project_reading.hpp"

namespace {

using carvex_test::read_file;
using carvex_test::write_file;
using frame_test::decode_tp;
using frame_test::read_project;

// The piece, a ball-end operation and a flat-end operation (the tool changed in the dialog).
const std::string two_operations = R"(unit mm
solid stl block.stl
menu 2
pick solid 1
pick none
dialog "Piece parameters"
ok
menu 3
dialog "Tool"
ok
dialog "Parallel planes"
radio "Use the step"
set "Step over" 2
ok
dialog "Parallel planes"
press "Tool..."
dialog "Tool"
radio "Flat"
ok
radio "Use the step"
set "Step over" 4
ok
dialog "Parallel planes"
cancel
)";

const std::string browse = "menu 20\ndialog \"Machining browser\"\nnode 5\nnode 1\nok\n";
const std::string save = "menu 13\ndialog \"Select machinings\"\nok\nfile job.prj\n";
const std::string verify = "menu 14\ndialog \"Select machinings\"\nok\n";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

class ProjectJob : public carvex_test::ExampleJob {
 protected:
  // Runs `script` with the stand-in registered (or not) as a user registers it, and the host's
  // temporary files in the job folder; morlan's exit status.
  int run_registered(const std::string& script, bool registered, std::string& log) {
    if (registered) {
      const std::string reg = std::string(CARVEX_BINARY_DIR) + "/bin/verifier-standin --register '" + dir_ +
                              "/classes' --record '" + dir_ + "/record'";
      EXPECT_EQ(std::system(reg.c_str()), 0);
    }
    return run(script, log, "TMPDIR='" + dir_ + "' PLATFORM_CLASSES_DIR='" + dir_ + "/classes'");
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
};

TEST_F(ProjectJob, TheBrowserTheProjectAndTheVerificationProgram) {
  std::string log;
  ASSERT_EQ(run_registered(two_operations + browse + save + verify, true, log), 0) << log;
  // The browser's tree, and the flat-end operation's listing after node 5 was chosen.
  EXPECT_TRUE(carvex_test::in_order(
      log, {"dialog 258 \"Machining browser\"", "  node 2:   Ball end (current)", "  node 3:     Parallel planes",
            "  node 4:   Flat end", "  node 5:     Parallel planes", "  list view redrawn",
            "  row 13: | Step over | 4.00000", "  list view redrawn", "  row 2: | Tool | Milling tool - Flat"}))
      << log;
  // The project: two tools, the toolpath file beside it holding both machinings.
  const auto sections = read_project(path("job.prj"));
  ASSERT_EQ(sections.size(), 5u);
  ASSERT_EQ(sections[0].keys.size(), 2u);
  EXPECT_EQ(sections[0].keys[0].values[1], "BALL-END");
  EXPECT_EQ(sections[0].keys[1].values[1], "FLAT-END");
  EXPECT_EQ(sections[2].keys[0].values, std::vector<std::string>{"job.tp"});
  const auto records = decode_tp(carvex_test::read_file(path("job.tp")));
  ASSERT_GT(records.size(), 6u);
  // The first machining's box: the block grown in x and y by the stock oversize (by default the
  // machining tolerance, 0.01 mm).
  const frame_test::TpDecoded box[2] = {{20, 255, -0.01, -0.01, 0}, {20, 255, 40.01, 30.01, 20}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(records[size_t(i)].type, 20);
    EXPECT_NEAR(records[size_t(i)].x, box[i].x, 1e-9);
    EXPECT_NEAR(records[size_t(i)].y, box[i].y, 1e-9);
    EXPECT_NEAR(records[size_t(i)].z, box[i].z, 1e-9);
  }
  EXPECT_EQ(records[2].type, 10);
  int changes = 0;
  for (const auto& r : records) changes += r.type == 10;
  EXPECT_EQ(changes, 2);
  // The stand-in was handed the temporary project, which names both tools as well.
  const std::vector<std::string> record = lines_of(read_file(path("record")));
  std::string project;
  for (const std::string& line : record)
    if (line.rfind("project ", 0) == 0) project = line.substr(8);
  ASSERT_FALSE(project.empty()) << read_file(path("record"));
  EXPECT_EQ(project.rfind(dir_ + "/morlan-", 0), 0u) << project;
  EXPECT_EQ(read_project(project)[0].keys.size(), 2u);
  EXPECT_EQ(record.back(), "ended");
}

TEST_F(ProjectJob, FailuresEndTheJobWithErrorBoxes) {
  const std::string earlier = "\r\n[TOOLS]\r\nTOOL1=9\r\n";
  struct Case {
    const char* what;
    std::string script;
    bool registered;
    const char* logged;
    bool verifier_started;
  } cases[] = {
      {"no verification program", two_operations + verify, false, "The verification program is not available.", false},
      {"full disk", two_operations + "disk full\n" + save + verify, true,
       "box 386 \"Carvex\": Saving failed.", false},
      {"a folder nobody writes", two_operations + "menu 13\ndialog \"Select machinings\"\nok\nfile /proc/job.prj\n",
       true, "box 386 \"Carvex\": Saving failed.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path("record").c_str());
    write_file(path("job.prj"), earlier);
    std::string log;
    EXPECT_EQ(run_registered(c.script, c.registered, log), 3) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(read_file(path("job.prj")), earlier);
    EXPECT_EQ(read_file(path("record")).find("project "), std::string::npos);
  }
}

}  // namespace
