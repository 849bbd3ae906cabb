// The STL import driven through the host program: a refused file says why, the job's status says
// it failed, and the host and the extension go on to the next command.
#include <gtest/gtest.h>

#include "frame/tests/carvex_session.hpp"

namespace {

using carvex_test::CarvexHome;
using carvex_test::count_of;
using carvex_test::in_order;
using carvex_test::write_file;

// One facet with corners (0 0 0) (size 0 0) (0 size 1), millimetres.
std::string one_facet(const std::string& size) {
  return "solid big\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex " + size + " 0 0\nvertex 0 " + size +
         " 1\nendloop\nendfacet 1\nendsolid\n";
}

// A binary file whose count names facets it does not hold.
std::string count_without_facets() { return std::string(80, 'h') + std::string("\x05\x00\x00\x00", 4); }

class HostedImport : public ::testing::Test {
 protected:
  void SetUp() override {
    home.configure("complete");
    home.install_messages();
  }
  // Runs menu command 1 on `name` holding `bytes` (none: the file does not exist) with the
  // answers to its questions, then `more`.
  int import(const std::string& name, const std::string* bytes, const std::string& answers, std::string& log,
             const std::string& more = "") {
    if (bytes) write_file(home.dir + "/" + name, *bytes);
    return home.run("menu 1\nfile " + home.dir + "/" + name + "\n" + answers + more, log);
  }
  CarvexHome home;
};

TEST_F(HostedImport, EveryRefusalShowsItsBoxAndFailsTheJob) {
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    bool exists;
    const char* answers;
    const char* box;
  };
  const Case cases[] = {
      // 15000 x 15000 cells of the configured 2 mm; a 30 mm part written in micrometres reads so.
      {"a box too large for the grid", "huge.stl", one_facet("30000"), true, "", "The piece is too large for the grid"},
      {"extents of 1e5 mm", "far.stl", one_facet("1e5"), true, "", "The piece is too large for the grid"},
      {"a file with no facets", "empty.stl", "solid empty\nendsolid empty\n", true, "", "The file holds no facets."},
      {"a binary count with no facets", "few.mdl", count_without_facets(), true, "dialog Carvex\nyes\n",
       "The file holds no facets."},
      {"a path that cannot be opened", "missing.stl", "", false, "", "The file could not be opened: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    EXPECT_EQ(import(c.name, c.exists ? &c.bytes : nullptr, c.answers, log), 3) << log;
    EXPECT_TRUE(in_order(log, {"menu 1", (std::string("box 2 \"Carvex\": ") + c.box).c_str(), "error boxes shown: 1"}))
        << log;
  }
  std::string log;
  const std::string good = one_facet("30");
  EXPECT_EQ(import("good.stl", &good, "", log), 0) << log;
  EXPECT_EQ(count_of(log, "box "), 0) << log;
}

TEST_F(HostedImport, AfterARefusalTheHostGoesOn) {
  const std::string huge = one_facet("30000");
  const std::string block = std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl";
  std::string log;
  const int status = import("huge.stl", &huge, "", log,
                            "menu 1\nfile " + block + "\ndialog Carvex\nyes\nmenu 3\ndialog Tool\nok\n"
                            "dialog \"Parallel planes\"\nok\ndialog \"Parallel planes\"\ncancel\n");
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(in_order(log, {"menu 1", "box 2 \"Carvex\": The piece is too large for the grid", "menu 1", "menu 3",
                             "status 1: Pass 1", "status 0: Converting the toolpath", "free data",
                             "error boxes shown: 1"}))
      << log;
}

}  // namespace
