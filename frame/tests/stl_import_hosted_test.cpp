// The STL import driven through the host program: a refused file says why, and the host and the
// extension go on to the next command.
#include <gtest/gtest.h>

#include "frame/tests/carvex_session.hpp"

namespace {

using carvex_test::CarvexHome;
using carvex_test::count_of;
using carvex_test::in_order;
using carvex_test::write_file;

TEST(HostedImport, RefusedFilesShowTheirBoxAndTheHostGoesOn) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  // One facet over a 30 m square: 15000 x 15000 cells of the configured 2 mm.
  write_file(home.dir + "/huge.stl",
             "solid big\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 30000 0 0\nvertex 0 30000 1\n"
             "endloop\nendfacet 1\nendsolid\n");
  write_file(home.dir + "/empty.stl", "solid empty\nendsolid empty\n");
  const std::string block = std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl";
  const std::string script = "menu 1\nfile " + home.dir + "/huge.stl\nmenu 1\nfile " + home.dir +
                             "/empty.stl\nmenu 1\nfile " + home.dir + "/missing.stl\nmenu 1\nfile " + block +
                             "\ndialog Carvex\nyes\nmenu 3\ndialog Tool\nok\ndialog \"Parallel planes\"\nok\n"
                             "dialog \"Parallel planes\"\ncancel\n";
  std::string log;
  home.run(script, log);
  EXPECT_TRUE(in_order(log, {"menu 1", "box 2 \"Carvex\": The piece is too large for the grid", "menu 1",
                             "box 2 \"Carvex\": The file holds no facets.", "menu 1",
                             ("box 2 \"Carvex\": The file could not be opened: " + home.dir + "/missing.stl").c_str(),
                             "menu 1", "menu 3", "status 1: Pass 1", "status 0: Converting the toolpath", "free data"}))
      << log;
  EXPECT_EQ(count_of(log, "box "), 3) << log;
}

}  // namespace
