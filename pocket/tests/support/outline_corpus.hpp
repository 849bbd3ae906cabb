#pragma once
// The outline corpus: one case a file under pocket/tests/corpus, as a digitiser, a mesh
// slice or a hand would give the outlines, with what to do with them and the ideal shape the
// results are measured against.
//
// A case file holds, one a line ("#" starts a comment, numbers in the C locale):
//   offset SIDE D...              offset by each distance (side 1 inwards, 2 outwards)
//   zigzag RADIUS STEP ANGLE...   clear with zig-zag passes at each angle (degrees)
//   ideal rectangle X0 Y0 X1 Y1   the shape the outlines stand for, boundary first, then
//   ideal circle CX CY R          islands; the areas the offsets must have follow from it
//   boundary | island             the points that follow ("X Y" a line) are that outline
//   generate noisy-circle CX CY R VERTICES NOISE SEED
//   generate serrated WIDTH HEIGHT TEETH AMPLITUDE
// A generate line makes the boundary instead of listing its points.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "chain_fixtures.hpp"

namespace pocket_test {

struct ideal_shape {
  enum class form { rectangle, circle } kind;
  double a, b, c, d;  // x0 y0 x1 y1, or cx cy r (d unused)
};

struct outline_case {
  std::string name;
  std::vector<xy> boundary;
  std::vector<std::vector<xy>> islands;
  int side = 1;
  std::vector<double> distances;
  double radius = 0.0, step = 0.0;
  std::vector<double> angles;
  std::vector<ideal_shape> ideal;
};

// Reads a case; a malformed file throws std::runtime_error naming the file and line.
outline_case read_outline_case(const std::string& path);
outline_case parse_outline_case(std::istream& in, const std::string& name);
// The case files (*.outline) of a folder, sorted.
std::vector<std::string> outline_corpus_files(const std::string& folder);

// A circle of the given radius through `vertices` points at equal angles, each moved along its
// radius by a uniform amount in [-noise, noise]: the same points for the same seed everywhere.
std::vector<xy> noisy_circle(double cx, double cy, double radius, int vertices, double noise,
                             std::uint64_t seed);
// A rectangle from (0, 0) to (width, height) whose bottom edge is `teeth` triangular teeth,
// each rising `amplitude` into the rectangle.
std::vector<xy> serrated_rectangle(double width, double height, int teeth, double amplitude);

// The case's outlines as points ("boundary" / "island" lines before each), as a case file
// lists them.
void write_outlines(std::ostream& out, const outline_case& c);

}  // namespace pocket_test
