/*
 * Turns a command line into a loaded mesh or an exit code, checking the options before the mesh is
 * read.
 */
#include "engine/rough/tools/harness_command_line.hpp"

#include <cstdio>
#include <string>

int start_harness(int argc, char** argv, const std::vector<harness_option>& options, harness_mesh& mesh) {
  std::vector<std::string> words;
  const std::string problem = parse_harness_options(argc, argv, options, words);
  // Without a parse problem, a missing or second mesh word prints the usage text alone.
  if (!problem.empty() || words.size() != 1) {
    std::fprintf(stderr, "%s%s", problem.empty() ? "" : (problem + "\n").c_str(),
                 harness_usage(argv[0], "MESH.stl", options).c_str());
    return 2;
  }
  std::string error;
  if (!read_harness_mesh(words[0].c_str(), mesh, error) || mesh.triangles.empty()) {
    std::fprintf(stderr, "%s: %s\n", words[0].c_str(), error.empty() ? "no triangles" : error.c_str());
    return 1;
  }
  return 0;
}
