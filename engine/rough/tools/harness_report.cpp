/*
 * Times a run from the text lines the engine sends, and prints or writes the resulting toolpath. A
 * timing_frame receives the lines in debug_line and stores only time points; level_seconds turns
 * them into durations afterwards. toolpath_figures fills in just the point and segment counts, so
 * the caller adds times, strokes and contours before print_harness_figures.
 */
#include "engine/rough/tools/harness_report.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

// The services installed before are kept and put back by the destructor, so nested frames must end
// in reverse order of their construction.
timing_frame::timing_frame() : previous_(install_frame_services(this)) {}

timing_frame::~timing_frame() { install_frame_services(previous_); }

void timing_frame::debug_line(const char* text) {
  const std::string line = text != nullptr ? text : "";
  lines.push_back(line);
  if (line.rfind("level ", 0) == 0) {
    const int n = std::atoi(line.c_str() + 6);
    // A repeated number keeps the first start time only while the level is open. After a close,
    // the same number starts a new entry.
    if (in_level_ && n == open_level_) return;
    open_level_ = n;
    level_starts_.push_back(clock::now());
    in_level_ = true;
    return;
  }
  if (line.rfind("stroke ", 0) == 0) ++strokes;
  // Returns before the closing step below, whereas a stroke line falls through and closes the open
  // level.
  if (line.rfind("contour ", 0) == 0) {
    ++contours;
    return;  // the clearing of the level goes on
  }
  if (in_level_) {
    levels_end_ = clock::now();
    in_level_ = false;
  }
}

std::vector<double> timing_frame::level_seconds() const {
  std::vector<double> out;
  for (std::size_t i = 0; i < level_starts_.size(); ++i) {
    // Starts at 0, 2 and 5 s with a last close at 9 s give 2, 3 and 4 s. Each close overwrites
    // levels_end_, so time between a close and the next level's line counts for the earlier level.
    const clock::time_point end = i + 1 < level_starts_.size() ? level_starts_[i + 1] : levels_end_;
    // While the last level is still open, levels_end_ holds an earlier close or its initial value,
    // which lies before the start.
    if (end < level_starts_[i]) break;  // a level the run did not finish
    out.push_back(std::chrono::duration<double>(end - level_starts_[i]).count());
  }
  return out;
}

namespace {

// The number in the C locale's form and a blank.
void append_number(std::string& line, double v, int decimals) {
  char text[64];
  // A value too long for the buffer adds no digits, only the blank.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
  line.append(text, r.ec == std::errc() ? r.ptr : text);
  line += ' ';
}

}  // namespace

harness_figures toolpath_figures(const fm_toolpath* toolpath) {
  harness_figures f;
  if (toolpath == nullptr) return f;
  f.segments = toolpath->segment_count();
  for (int i = 0; i < f.segments; ++i) f.points += toolpath->segment_at(i)->count();
  return f;
}

void print_harness_figures(const harness_figures& f, bool per_level) {
  std::printf("time %.3f s\n", f.seconds);
  const std::vector<double>& t = f.level_seconds;
  if (!t.empty()) {
    const double sum = std::accumulate(t.begin(), t.end(), 0.0);
    std::printf("levels %zu, per level %.2f ms (least %.2f, most %.2f)\n", t.size(), 1000 * sum / t.size(),
                1000 * *std::min_element(t.begin(), t.end()), 1000 * *std::max_element(t.begin(), t.end()));
    for (std::size_t i = 0; per_level && i < t.size(); ++i) std::printf("  level %zu %.2f ms\n", i + 1, 1000 * t[i]);
  }
  std::printf("toolpath points %ld\n", f.points);
  std::printf("toolpath segments %d\n", f.segments);
  if (f.strokes >= 0) std::printf("strokes %d\n", f.strokes);
  if (f.contours >= 0) std::printf("contours %d\n", f.contours);
}

bool write_harness_toolpath(const fm_toolpath* toolpath, const char* path, std::string& error) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  // A null toolpath writes an empty file and counts as success.
  for (int i = 0; toolpath != nullptr && i < toolpath->segment_count(); ++i) {
    const toolpath_seg* s = toolpath->segment_at(i);
    for (int j = 0; j < s->count(); ++j) {
      const kez_cutter_tip* c = s->at(j);
      line.clear();
      for (double v : {c->position.x, c->position.y, c->position.z}) append_number(line, v, 6);
      append_number(line, c->point_class(), 0);
      append_number(line, s->pass_number, 0);
      // Turns the blank after the last number into the line's end.
      line.back() = '\n';
      std::fwrite(line.data(), 1, line.size(), out);
    }
  }
  // Has to be read before fclose, which ends the stream. The result of fclose counts too, since
  // buffered data may reach the disk only then; as the left operand it runs in either case.
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written) {
    error = std::string("cannot write ") + path;
    return false;
  }
  return true;
}

void print_gouge_figures(const harness_mesh& mesh, const gouge_cutter& cutter, const gouge_options& options,
                         const fm_toolpath& toolpath) {
  // The time covers building the gouge mesh as well as the check itself.
  const auto started = std::chrono::steady_clock::now();
  const gouge_report r = check_gouges(gouge_mesh(harness_test_triangles(mesh)), cutter, toolpath, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("gouge deepest cut %.4f mm, moves deeper than %.4f: %d of %d (checked in %.1f s)\n", r.deepest,
              options.tolerance, r.moves_over, r.moves, seconds);
  std::printf("gouge %s\n", r.describe().c_str());
}
