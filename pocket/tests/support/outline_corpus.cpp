/*
 * Reads outline cases from text, writes outlines back, and generates noisy or serrated ones.
 * parse_outline_case takes lines from line_reader, which strips comments and keeps the line number
 * for error messages, and the first word of each line selects what it sets. Lines of bare
 * coordinates go to the outline opened last, so a boundary or island line must come before its
 * points. A case is checked for completeness only once its last line has been read.
 */
#include "outline_corpus.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace pocket_test {

namespace {

// A 64-bit mix of the seed and a counter: portable, so every machine draws the same noise.
std::uint64_t splitmix(std::uint64_t* state) {
  // The state advances by a fixed step on each call, wrapping as unsigned arithmetic does. The
  // mixing below works on a copy and does not feed back into it.
  std::uint64_t z = (*state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Uniform in [-1, 1).
double symmetric_unit(std::uint64_t* state) {
  // The shift keeps 53 bits, which a double holds exactly. Scaling by 2^-52 gives [0, 2), so the
  // largest result is 1 - 2^-52.
  return static_cast<double>(splitmix(state) >> 11) * 0x1.0p-52 - 1.0;
}

// Holds references to the stream and the name, so both must outlive the reader.
struct line_reader {
  line_reader(std::istream& source, const std::string& file) : in(source), name(file) {}

  std::istream& in;
  const std::string& name;
  int number = 0;
  std::istringstream words;

  bool next() {
    std::string text;
    while (std::getline(in, text)) {
      // Counted before blank and comment lines are skipped, so that errors give the line's number
      // in the file.
      ++number;
      const auto hash = text.find('#');
      if (hash != std::string::npos) text.erase(hash);
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      // The line before was usually read to its end, which leaves the stream's state flags set.
      // Setting new text does not reset them, and every read would fail.
      words.clear();
      words.str(text);
      words.imbue(std::locale::classic());
      return true;
    }
    return false;
  }
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error(name + ":" + std::to_string(number) + ": " + why);
  }
  double number_word() {
    double v;
    if (!(words >> v)) fail("a number expected");
    return v;
  }
  std::vector<double> numbers() {
    std::vector<double> v;
    double x;
    while (words >> x) v.push_back(x);
    // The loop stops on a failed read either way; only at the end of the text were all the words
    // numbers. "1 2 x" stops at x and is reported.
    if (!words.eof()) fail("a number expected");
    return v;
  }
};

void generate(line_reader& r, outline_case& c) {
  std::string what;
  r.words >> what;
  // All the values pass through double, so a whole-number seed is exact up to 2^53. The counts are
  // tested below before any value is indexed.
  const std::vector<double> v = r.numbers();
  if (what == "noisy-circle" && v.size() == 6)
    c.boundary = noisy_circle(v[0], v[1], v[2], static_cast<int>(v[3]), v[4],
                              static_cast<std::uint64_t>(v[5]));
  else if (what == "serrated" && v.size() == 4)
    c.boundary = serrated_rectangle(v[0], v[1], static_cast<int>(v[2]), v[3]);
  else
    r.fail("unknown generator or wrong count of values: " + what);
}

}  // namespace

outline_case parse_outline_case(std::istream& in, const std::string& name) {
  outline_case c;
  c.name = name;
  line_reader r(in, name);
  std::vector<xy>* points = nullptr;
  while (r.next()) {
    std::string word;
    r.words >> word;
    if (word == "offset") {
      c.side = static_cast<int>(r.number_word());
      c.distances = r.numbers();
    } else if (word == "zigzag") {
      c.radius = r.number_word();
      c.step = r.number_word();
      c.angles = r.numbers();
    } else if (word == "ideal") {
      std::string form;
      r.words >> form;
      const std::vector<double> v = r.numbers();
      if (form == "rectangle" && v.size() == 4)
        c.ideal.push_back({ideal_shape::form::rectangle, v[0], v[1], v[2], v[3]});
      else if (form == "circle" && v.size() == 3)
        c.ideal.push_back({ideal_shape::form::circle, v[0], v[1], v[2], 0.0});
      else
        r.fail("unknown ideal shape: " + form);
    } else if (word == "boundary") {
      points = &c.boundary;
    } else if (word == "island") {
      c.islands.emplace_back();
      // Taken after emplace_back, which may move the islands already stored and would leave an
      // earlier pointer dangling.
      points = &c.islands.back();
    } else if (word == "generate") {
      generate(r, c);
      // Points after a generate line are then reported as an error instead of being added to the
      // generated boundary.
      points = nullptr;
    } else {
      // The word already read was no keyword, so it should be the X coordinate. The flags are
      // cleared and the line rewound to read both numbers from its beginning.
      r.words.clear();
      r.words.seekg(0);
      if (!points) r.fail("points outside an outline");
      const double x = r.number_word(), y = r.number_word();
      points->push_back({x, y});
    }
  }
  if (c.boundary.size() < 3) r.fail("no boundary");
  if (c.distances.empty() && c.angles.empty()) r.fail("neither offsets nor zig-zag passes");
  return c;
}

outline_case read_outline_case(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  return parse_outline_case(in, std::filesystem::path(path).stem().string());
}

std::vector<std::string> outline_corpus_files(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".outline") files.push_back(e.path().string());
  // A directory is listed in no specified order; sorting makes the sequence of cases repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<xy> noisy_circle(double cx, double cy, double radius, int vertices, double noise,
                             std::uint64_t seed) {
  std::vector<xy> points;
  std::uint64_t state = seed;
  for (int i = 0; i < vertices; ++i) {
    const double a = 2 * M_PI * i / vertices;
    // One draw is taken per vertex, in order, so changing the number of draws shifts the noise of
    // all later vertices. Radius 10 with noise 0.1 gives radii from 9.9 up to 10.1.
    const double r = radius + noise * symmetric_unit(&state);
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

std::vector<xy> serrated_rectangle(double width, double height, int teeth, double amplitude) {
  std::vector<xy> points;
  // teeth must be positive. Width 10, two teeth and amplitude 1 give a pitch of 5 and a bottom
  // edge (0, 0), (2.5, 1), (5, 0), (7.5, 1), (10, 0); with the two top corners that is 2 x teeth +
  // 3 points, counter-clockwise.
  const double pitch = width / teeth;
  for (int i = 0; i < teeth; ++i) {
    points.push_back({i * pitch, 0.0});
    points.push_back({(i + 0.5) * pitch, amplitude});
  }
  points.push_back({width, 0.0});
  points.push_back({width, height});
  points.push_back({0.0, height});
  return points;
}

void write_outlines(std::ostream& out, const outline_case& c) {
  out.imbue(std::locale::classic());
  // Seventeen significant digits let a double be read back unchanged. The locale and precision
  // stay set on the caller's stream.
  out.precision(17);
  out << "boundary\n";
  for (const xy& p : c.boundary) out << p.x << ' ' << p.y << '\n';
  for (const auto& island : c.islands) {
    out << "island\n";
    for (const xy& p : island) out << p.x << ' ' << p.y << '\n';
  }
}

}  // namespace pocket_test
