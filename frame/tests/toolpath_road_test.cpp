// The toolpath commands as a user runs them: morlan with Carvex and this build's post-processor
// computes the example's parallel-planes toolpath, shows it step by step (the frames of the SVG
// picture are what the user saw), edits its points and its clearance moves, and posts it. What
// the database holds is read back with the stand-in's `points` command, and the NC program is
// judged by LinuxCNC's interpreter when it is there.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/tests/example_job.hpp"
#include "platform/host/testing/rs274.hpp"

namespace {

using carvex_test::count_of;
using carvex_test::read_file;
using carvex_test::write_file;

// The example's piece and parallel-planes operation (a ball end of 6 mm: steps of 3 mm).
const char* computed_block =
    "unit mm\nsolid stl block.stl\nmenu 2\npick solid 1\npick none\ndialog \"Piece parameters\"\nok\n"
    "menu 3\ndialog \"Tool\"\nok\ndialog \"Parallel planes\"\nradio \"Use the step\"\nset \"Step over\" 2\n"
    "set \"Stroke angle (degrees)\" 0\nradio \"Zig-zag\"\nok\ndialog \"Parallel planes\"\ncancel\n";
constexpr double display_step = 3;  // mm: the configured 100 % of the tool radius

struct Point {
  uint32_t position = 0;
  double x = 0, y = 0, z = 0;
  int type = 0;
  double feed = 0;
  bool marker = false;
};

// The points of the last `points` listing of the log, along the links.
std::vector<Point> listed_points(const std::string& log, size_t& used, size_t& along) {
  const size_t at = log.rfind("toolpath of machining ");
  std::vector<Point> out;
  used = along = 0;
  if (at == std::string::npos) return out;
  std::istringstream lines(log.substr(at));
  std::string line;
  std::getline(lines, line);
  std::sscanf(line.c_str(), "toolpath of machining %*d: %zu points, %zu along the links", &used, &along);
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    Point p;
    if (std::sscanf(line.c_str(), " %u: %lf %lf %lf %x feed %lf", &p.position, &p.x, &p.y, &p.z, &p.type, &p.feed) == 6)
      out.push_back(p);
    else if (std::sscanf(line.c_str(), " %u: marker", &p.position) == 1)
      out.push_back({p.position, 0, 0, 0, 0x40, 0, true});
  }
  return out;
}

// A frame of the SVG picture: what was drawn since the frame before, and the tool's tip.
struct SvgFrame {
  std::string event;
  bool dialog = false, cleared = false;
  std::vector<std::vector<std::pair<double, double>>> drawn;
  bool tool = false;
  double tip_x = 0, tip_y = 0;
};

std::vector<std::pair<double, double>> polyline_points(const std::string& attribute) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(attribute);
  std::string pair;
  while (in >> pair) {
    const size_t comma = pair.find(',');
    out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
  }
  return out;
}

// The value of attribute `name` in the tag that starts at `at`; nullopt when the tag has none.
std::optional<std::string> attribute(const std::string& svg, size_t at, const std::string& name) {
  const size_t close = svg.find('>', at);
  const size_t key = svg.find(" " + name + "=\"", at);
  if (key == std::string::npos || key > close) return std::nullopt;
  const size_t begin = key + name.size() + 3;
  return svg.substr(begin, svg.find('"', begin) - begin);
}

// The points of every polyline in svg[begin, end).
std::vector<std::vector<std::pair<double, double>>> polylines(const std::string& svg, size_t begin, size_t end) {
  std::vector<std::vector<std::pair<double, double>>> out;
  for (size_t at = svg.find("<polyline", begin); at < end; at = svg.find("<polyline", at + 1))
    if (const auto points = attribute(svg, at, "points")) out.push_back(polyline_points(*points));
  return out;
}

std::vector<SvgFrame> svg_frames(const std::string& svg) {
  std::vector<SvgFrame> frames;
  size_t at = svg.find("<g id=\"frames\"");
  while (at != std::string::npos) {
    const size_t begin = svg.find("<g id=\"frame-", at);
    if (begin == std::string::npos) break;
    const size_t tool = svg.find("<g class=\"tool\">", begin), end = svg.find("</g>\n</g>\n", tool);
    SvgFrame f;
    f.event = attribute(svg, begin, "data-event").value_or("");
    f.dialog = attribute(svg, begin, "data-dialog").has_value();
    f.cleared = attribute(svg, begin, "data-cleared") == "1";
    f.drawn = polylines(svg, begin, tool);
    const auto outline = polylines(svg, tool, end);
    if (!outline.empty()) {
      f.tool = !outline[0].empty();
      if (f.tool) f.tip_x = outline[0][0].first, f.tip_y = outline[0][0].second;
    }
    frames.push_back(f);
    at = end + 1;
  }
  return frames;
}

// The ends of the pieces the display draws along `points`: a move longer than the step goes
// in n = len / step pieces (truncated) of equal length, any other move in one piece.
std::vector<std::pair<double, double>> expected_piece_ends(const std::vector<Point>& points) {
  std::vector<std::pair<double, double>> ends;
  const Point* prev = nullptr;
  for (const Point& p : points) {
    if (p.marker) continue;
    if (prev) {
      const double dx = p.x - prev->x, dy = p.y - prev->y, dz = p.z - prev->z;
      const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
      const int n = len > display_step ? int(len / display_step) : 1;
      for (int i = 1; i < n; ++i) ends.push_back({prev->x + dx * i / n, prev->y + dy * i / n});
      ends.push_back({p.x, p.y});
    }
    prev = &p;
  }
  return ends;
}

class ToolpathRoad : public carvex_test::ExampleJob {
 protected:
  // The computed toolpath as the database holds it.
  std::vector<Point> computed() {
    std::string log;
    EXPECT_EQ(run(std::string(computed_block) + "points 1\n", log), 0) << log;
    size_t used = 0, along = 0;
    auto points = listed_points(log, used, along);
    EXPECT_EQ(used, along);
    return points;
  }

};

TEST_F(ToolpathRoad, TheDisplayDrawsTheMovesInOrderAndStopsWherePauseAndEscapeSay) {
  const std::vector<Point> points = computed();
  ASSERT_GT(points.size(), 20u);
  const auto ends = expected_piece_ends(points);
  const std::string select = "dialog \"Select machinings\"\nselect 1\nok\n";
  const std::string script = std::string(computed_block) + "menu 16\n" + select +
                             // Six steps, a pause for three checks, on for ten steps, then escape.
                             "menu 15\n" + select + "pause 5\nevent key 32\npause 3\nevent key 32\npause 10\nevent escape\n" +
                             "svg stopped.svg\nmenu 15\n" + select + "svg shown.svg\n";
  std::string log;
  ASSERT_EQ(run(script, log), 0) << log;

  std::vector<SvgFrame> stopped;
  for (const SvgFrame& f : svg_frames(read_file(dir_ + "/stopped.svg")))
    if (!f.dialog) stopped.push_back(f);
  ASSERT_EQ(stopped.size(), 6u + 3u + 1u + 10u + 1u);
  EXPECT_EQ(stopped[5].event, "key 32");
  for (size_t i : {6u, 7u, 8u, 9u}) {
    EXPECT_TRUE(stopped[i].drawn.empty()) << "paused frame " << i;
  }
  EXPECT_EQ(stopped[9].event, "key 32");
  EXPECT_EQ(stopped.back().event, "escape");
  EXPECT_EQ(stopped.back().drawn.size(), 1u);  // the 17th piece, then the display stopped
  const auto escaped_at = ends[16];
  EXPECT_NEAR(stopped.back().tip_x, escaped_at.first, 0.002);
  EXPECT_NEAR(stopped.back().tip_y, escaped_at.second, 0.002);
  // Left with escape: the hidden machining stays hidden.
  const std::string first_picture = read_file(dir_ + "/stopped.svg");
  const size_t machining = first_picture.find("<g id=\"machining\""), after = first_picture.find("</g>", machining);
  EXPECT_EQ(first_picture.substr(machining, after - machining).find("<polyline"), std::string::npos);

  // The whole toolpath, piece by piece, with the tool at the end of each piece.
  std::vector<SvgFrame> shown;
  for (const SvgFrame& f : svg_frames(read_file(dir_ + "/shown.svg")))
    if (!f.dialog) shown.push_back(f);
  shown.erase(shown.begin(), shown.begin() + long(stopped.size()));
  ASSERT_EQ(shown.size(), ends.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    ASSERT_EQ(shown[i].drawn.size(), 1u);
    const auto& piece = shown[i].drawn[0];
    ASSERT_EQ(piece.size(), 2u);
    const auto start = i == 0 ? std::make_pair(points[0].x, points[0].y) : ends[i - 1];
    EXPECT_NEAR(piece[0].first, start.first, 0.002);
    EXPECT_NEAR(piece[0].second, start.second, 0.002);
    EXPECT_NEAR(piece[1].first, ends[i].first, 0.002);
    EXPECT_NEAR(piece[1].second, ends[i].second, 0.002);
    EXPECT_NEAR(shown[i].tip_x, ends[i].first, 0.002);
    EXPECT_NEAR(shown[i].tip_y, ends[i].second, 0.002);
  }
  // Shown to the end: marked shown, and drawn again in the machining display list.
  const std::string picture = read_file(dir_ + "/shown.svg");
  const size_t drawn_again = picture.find("<g id=\"machining\"");
  EXPECT_NE(picture.substr(drawn_again, picture.find("</g>", drawn_again) - drawn_again).find("<polyline"),
            std::string::npos);
}

// A move of the interpreter's output with the feed rate in effect (mm/min).
struct FedMove {
  double x, y, z;
  bool feed;
  double rate;
};

std::vector<FedMove> fed_moves(const std::string& canon) {
  std::vector<FedMove> out;
  double rate = 0;
  std::istringstream lines(canon);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t open = line.find('(');
    if (open == std::string::npos) continue;
    const char* args = line.c_str() + open + 1;
    if (line.find("SET_FEED_RATE") != std::string::npos) rate = std::atof(args);
    const bool feed = line.find("STRAIGHT_FEED") != std::string::npos;
    if (!feed && line.find("STRAIGHT_TRAVERSE") == std::string::npos) continue;
    FedMove m{0, 0, 0, feed, rate};
    std::sscanf(args, "%lf, %lf, %lf", &m.x, &m.y, &m.z);
    out.push_back(m);
  }
  return out;
}

bool is_feed_type(int type) { return type == 0x01 || type == 0x10 || type == 0x20; }

// True when no other point lies at point i in the top view: a pick there finds it alone.
bool alone(const std::vector<Point>& p, size_t i) {
  for (size_t j = 0; j < p.size(); ++j)
    if (j != i && std::fabs(p[j].x - p[i].x) < 0.002 && std::fabs(p[j].y - p[i].y) < 0.002) return false;
  return true;
}

// The first index from `from` on (before `to`) that starts `count` points standing alone.
size_t alone_from(const std::vector<Point>& p, size_t from, size_t to, size_t count = 1) {
  for (size_t i = from; i + count <= to; ++i) {
    bool all = true;
    for (size_t k = 0; k < count && all; ++k) all = alone(p, i + k);
    if (all) return i;
  }
  ADD_FAILURE() << "no point standing alone from " << from;
  return from;
}

Point moved(Point p, double x, double y, double z) {
  p.x = x, p.y = y, p.z = z;
  return p;
}

TEST_F(ToolpathRoad, EditedPointsAreStoredAlongTheLinksAndThePostedProgramFollowsThem) {
  const std::vector<Point> p = computed();  // positions 1, 2, ... in this order
  ASSERT_GT(p.size(), 40u);
  // Points a pick finds: two among the twenty marked from the first point (after the two edits
  // at the start, the first 18 after the head), and a range of three in the middle of the path.
  const size_t moved_at = alone_from(p, 2, 19), deleted_at = alone_from(p, moved_at + 2, 19),
               range_at = alone_from(p, p.size() / 2, p.size(), 3);
  auto pick = [&](double x, double y) {
    std::ostringstream s;
    s.precision(10);
    s << "event button 1 " << x << " " << y << "\n";
    return s.str();
  };
  const Point& first = p[0];
  const std::string select = "dialog \"Select machinings\"\nselect 1\nok\n";
  const std::string points_edit =
      "menu 18\n" + select + pick(first.x, first.y) +
      // Insert after the head, delete the head, insert before the (new) first point.
      "event icon 460\n" + pick(first.x, first.y) + "dialog \"Edit toolpath\"\nset \"X\" 38\nok\n" +
      "event icon 458\n" + pick(first.x, first.y) +
      "event icon 459\n" + pick(38, first.y) + "dialog \"Edit toolpath\"\nset \"X\" 39\nset \"Z\" 35\nok\n" +
      // Move a point up, delete another.
      "event icon 457\n" + pick(p[moved_at].x, p[moved_at].y) + "dialog \"Edit toolpath\"\nset \"Z\" 22\nok\n" +
      "event icon 458\n" + pick(p[deleted_at].x, p[deleted_at].y) + "event icon 218\nanswer yes\n";
  const std::string range_feed = "menu 18\n" + select + "event icon 465\n" + pick(p[range_at].x, p[range_at].y) +
                                 pick(p[range_at + 2].x, p[range_at + 2].y) +
                                 "dialog \"Edit toolpath\"\nset \"New feed\" 900\nok\n" + "event icon 218\nanswer yes\n";
  const std::string clearance_saved =
      "menu 19\n" + select + "dialog \"Clearance moves\"\nset \"New height\" 40\nok\nanswer yes\n";
  const std::string clearance_discarded = "menu 19\n" + select +
                                          "dialog \"Clearance moves\"\nset \"Old height\" 40\nset \"New height\" "
                                          "50\nok\nanswer no\n";
  const std::string post = "menu 21\n" + select + "file edited.nc\nanswer no\n";
  std::string log;
  ASSERT_EQ(run(std::string(computed_block) + points_edit + "points 1\n" + range_feed + clearance_saved +
                    clearance_discarded + "points 1\n" + post,
                log),
            0)
      << log;
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;

  // What the edits should leave, in the order of the links.
  std::vector<Point> expected;
  const Point head = moved(first, 39, first.y, 35);
  expected.push_back(head);
  expected.push_back(moved(first, 38, first.y, first.z));
  for (size_t i = 1; i < p.size(); ++i) {
    if (i == deleted_at) continue;
    Point q = p[i];
    if (i == moved_at) q.z = 22;
    if (i >= range_at && i <= range_at + 2) q.feed = 900;
    expected.push_back(q);
  }
  // The clearance edit: the points at the clearance height (the first point's) before the first
  // and after the last feed move go to 40.
  size_t first_feed = 0, last_feed = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i].type == 0x01) last_feed = i, first_feed = first_feed ? first_feed : i;
  for (size_t i = 0; i < expected.size(); ++i)
    if ((i < first_feed || i > last_feed) && std::fabs(expected[i].z - first.z) <= 0.5) expected[i].z = 40;
  size_t used = 0, along = 0;
  const auto stored = listed_points(log, used, along);
  EXPECT_EQ(used, along);  // every point is reached along the links
  ASSERT_EQ(stored.size(), expected.size());
  EXPECT_EQ(stored.front().position, 1u);
  for (size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1) + " along the links");
    EXPECT_NEAR(stored[i].x, expected[i].x, 1e-4);
    EXPECT_NEAR(stored[i].y, expected[i].y, 1e-4);
    EXPECT_NEAR(stored[i].z, expected[i].z, 1e-4);
    EXPECT_EQ(stored[i].type, expected[i].type);
    EXPECT_NEAR(stored[i].feed, expected[i].feed, 1e-3);
  }
  EXPECT_EQ(count_of(log, "Save the changes?"), 4);  // two point edits, a clearance edit saved, one not

  // The posted program, as the interpreter reads it, follows the stored points.
  const std::string rs274 = host::testing::find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  std::string canon;
  ASSERT_EQ(host::testing::run_rs274(rs274, dir_, dir_ + "/edited.nc", canon), 0) << canon;
  const auto moves = fed_moves(canon);
  size_t start = 0;
  while (start < moves.size() && !(std::fabs(moves[start].x - head.x) < 0.002 &&
                                   std::fabs(moves[start].y - head.y) < 0.002 && std::fabs(moves[start].z - 35) < 0.002))
    ++start;
  ASSERT_LE(start + expected.size(), moves.size()) << canon;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("move to point " + std::to_string(i + 1));
    const FedMove& m = moves[start + i];
    EXPECT_NEAR(m.x, expected[i].x, 0.002);
    EXPECT_NEAR(m.y, expected[i].y, 0.002);
    EXPECT_NEAR(m.z, expected[i].z, 0.002);
    const int deciding = i == 0 ? expected[0].type : expected[i - 1].type;  // a move has its start point's type
    EXPECT_EQ(m.feed, is_feed_type(deciding));
    if (m.feed) {
      EXPECT_NEAR(m.rate, expected[i].feed != 0 ? expected[i].feed : 1200, 1e-3);
    }
  }
}

TEST_F(ToolpathRoad, ADamagedChainEndsEachToolpathCommandCleanly) {
  const std::string select = "dialog \"Select machinings\"\nselect 1\nok\n";
  // Point 30 links back to point 5: every walk along the links would run for ever.
  const std::string script = std::string(computed_block) + "relink 1 30 5\n" + "menu 15\n" + select + "menu 18\n" +
                             select + "menu 19\n" + select + "points 1\n";
  std::string log;
  EXPECT_EQ(run(script, log), 3) << log;  // the editors' boxes are errors of the job
  EXPECT_EQ(count_of(log, "The toolpath is damaged"), 2) << log;
  EXPECT_NE(log.find("the links run in a circle"), std::string::npos) << log;
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;
  EXPECT_EQ(count_of(log, "dialog 264 \"Clearance moves\""), 0);  // nothing is edited
}

}  // namespace
