#pragma once
// The tool positions an NC program moves through, read back two ways: from its text (absolute
// millimetre programs of G0 and G1 blocks, as the machine files write them) and from the moves
// LinuxCNC's interpreter reports for it. Either way the moves come in runs: a return home (G28)
// or a tool change ends one, and the next starts at the first block that places the tool on all
// three axes, since where the tool stood before that is the machine's own business.
#include <string>
#include <vector>

namespace post::test {

struct nc_point {
  double x = 0, y = 0, z = 0;
  bool feed = false;  // reached by a feed move (G1), else by a rapid one
  long block = -1;    // the block's N number, -1 without one
};
using nc_run = std::vector<nc_point>;

// False with `error` set for what the reader does not follow: inch units, arcs, incremental
// moves other than a return home, a word without a number.
bool read_nc_runs(const std::string& text, std::vector<nc_run>& runs, std::string& error);

// The same from rs274's log of the program: its STRAIGHT_TRAVERSE and STRAIGHT_FEED calls, the
// moves of the blocks that return home (known from the program's text, each interpreter line
// matched to the next block of its number, since long programs number their blocks again) left
// out and ending a run like CHANGE_TOOL. False with `error` set for an arc, a line it cannot read
// or a block number the program does not have where it stands.
bool read_rs274_runs(const std::string& log, const std::string& program_text, std::vector<nc_run>& runs,
                     std::string& error);

}  // namespace post::test
