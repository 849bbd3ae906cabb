#pragma once
// The run: reloads the machine file, creates the NC file and walks the selected operations,
// their tools and toolpath points through the host's machining database, firing the template
// events that write the program.
#include <cstdint>

#include "platform/host/list.hpp"
#include "postproc/post_state.hpp"

struct K_TOOL;
class K_TOOLPATH;

namespace post {

// Generates the program of `operations` into pp.nc_path. True when the program was written
// whole; false after a machine-file load error (shown; no NC file is created), an NC file that
// could not be created or written (error 2, shown once) or a database lookup that failed (shown;
// the file keeps what was written, ENDPP is not fired).
bool PPGenerate(Post& pp, const List<uint32_t>& operations);

// Variables and memories at their reset values (all variables 0).
void PPResetVariables(Post& pp);
// The variables a run starts with.
void PPInitVariables(Post& pp);

// Fires the events of the run. False when a database lookup failed and the run stopped.
bool PPProcessOperations(Post& pp, const List<uint32_t>& operations);

// The tool element id of each selected operation, in order. 0 when a lookup failed.
short PPBuildToolList(const List<uint32_t>& operations, List<uint32_t>& tools);
// Number of distinct tool ids.
int PPCountTools(const List<uint32_t>& tools);
// Ordinal (from 1, in order of first use) of the tool of the k-th entry.
int PPToolOrdinal(const List<uint32_t>& tools, uint32_t k);

// Sets the tool variables and fires STARTTOOL (no STARTTOOL for a kind other than 10 to 13).
void PPToolChange(Post& pp, int ordinal, int count, const K_TOOL& tool);
// Fires the point events of one toolpath. Every position is visited at most once, so a link
// cycle ends the walk.
void PPWalkToolpath(Post& pp, const K_TOOLPATH& path, const K_TOOL& tool);

// Shows a non-zero machine-file load result.
void show_load_error(Post& pp, short result);

}  // namespace post
