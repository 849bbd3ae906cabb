#pragma once
// The post-processor's operations on its loaded machine file.
#include <vector>

#include "postproc/post_state.hpp"

namespace post {

// Loads pp.machine_path (see load_machine_file for the results). After a full load the current
// page is 0, the address memories are unset, the variables are 0 and the split counter is 0.
short PPLoadMachineFile(Post& pp);

// Rewrites the tables of pp.machine_path in place. 0, or non-zero when nothing could be written;
// the values in memory stay either way.
short PPSaveMachineFile(Post& pp);

// "NUVEX.PAR" beside the library.
ParValues PPReadParFile(const Post& pp);

// An empty machine file in memory (for a new empty file).
void PPResetMachineFile(Post& pp);

// The messages of the header checks that fail, in the order they are shown; empty when the
// header is usable.
std::vector<int> header_failures(const MachineFileHeader& h);
// 1 when the header is usable, else 0; a box for each failed check.
short PPCheckHeader(Post& pp, const MachineFileHeader& h);
// PPCheckHeader, then the split warnings when it passed.
short PPCheckHeaderWarn(Post& pp, const MachineFileHeader& h);

// Address memories unset, variables and their previous values 0.
void reset_memories_and_variables(Post& pp);

}  // namespace post
