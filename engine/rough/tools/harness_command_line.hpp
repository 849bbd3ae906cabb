#pragma once
// The start of every measurement harness: its options and the one mesh file they name.
#include <vector>

#include "engine/rough/tools/harness_mesh.hpp"
#include "engine/rough/tools/harness_options.hpp"

// Parses the options and reads the mesh of the one word that is no option. 0 when both went
// well; else the exit code (2: the usage was wrong, shown with the usage text; 1: the mesh could
// not be read or holds no triangle), the reason written to the standard error.
int start_harness(int argc, char** argv, const std::vector<harness_option>& options, harness_mesh& mesh);
