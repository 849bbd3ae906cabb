#pragma once
// Script commands on stored toolpaths: `points ROW` writes the toolpath of the ROW-th machining
// of the database to the log point by point along its links, so a script's reader sees what an
// edit left in the database; `relink` damages a link, so a script can show what a damaged
// database does.
#include <string>
#include <vector>

namespace morlan {

// Logs the toolpath. False with `error` set when ROW names no machining with a toolpath.
bool list_toolpath(const std::vector<std::string>& args, std::string& error);

// `relink ROW POSITION TARGET`: the stored point at POSITION of the ROW-th machining's toolpath
// links to TARGET, as in a damaged database. False with `error` set for a bad argument.
bool relink_toolpath(const std::vector<std::string>& args, std::string& error);

}  // namespace morlan
