/*
 * Turns an NC program, or an interpreter's log of it, into runs of absolute tool positions that
 * can be compared. Both readers split program lines into letter and number words and hand
 * positions to a run builder, which opens a new run at the first point after an end. The text
 * reader keeps motion mode and axis values itself, since blocks state only what changes. The log
 * reader gets full positions from the calls and needs the program text only to learn which blocks
 * return home. On failure both return false with `error` set, and `runs` keeps the points read up
 * to there.
 */
#include "postproc/tests/support/nc_moves.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>

namespace post::test {

namespace {

struct word {
  char letter;
  double value;
};

// The words of a block, comments left out; false for a letter without a number.
bool words_of(const std::string& line, std::vector<word>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '(') {
      const std::size_t end = line.find(')', i);
      // An unclosed comment takes the rest of the line.
      i = end == std::string::npos ? line.size() : end + 1;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    double v = 0;
    // The number has to follow its letter directly: "X 10" and "X+10" fail, while "X10." reads as
    // 10 and "G01" as 1.
    const auto [end, ec] = std::from_chars(line.data() + i + 1, line.data() + line.size(), v);
    if (ec != std::errc()) return false;
    out.push_back({static_cast<char>(std::toupper(static_cast<unsigned char>(c))), v});
    i = static_cast<std::size_t>(end - line.data());
  }
  return true;
}

// Compares the full value, so G28.1 doesn't count as G28. A block may hold several G words, hence
// the search through all of them.
bool has(const std::vector<word>& words, char letter, double value) {
  for (const word& w : words)
    if (w.letter == letter && w.value == value) return true;
  return false;
}

// The runs being read: where the tool is, and the run it is in.
struct run_builder {
  std::vector<nc_run>& runs;
  bool in_run = false;
  // Only marks the run as ended; the next add creates the new one. Two ends in a row therefore
  // leave no empty run.
  void end() { in_run = false; }
  void add(const nc_point& p) {
    if (!in_run) runs.emplace_back();
    in_run = true;
    runs.back().push_back(p);
  }
};

}  // namespace

bool read_nc_runs(const std::string& text, std::vector<nc_run>& runs, std::string& error) {
  runs.clear();
  run_builder builder{runs};
  std::optional<double> at[3];
  int motion = -1;
  bool incremental = false;
  std::istringstream lines(text);
  std::string line;
  int line_number = 0;
  std::vector<word> words;
  while (std::getline(lines, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '%' || line[0] == 'O') continue;
    if (!words_of(line, words)) {
      error = "line " + std::to_string(line_number) + ": a word without a number: " + line;
      return false;
    }
    if (has(words, 'G', 20)) {
      error = "line " + std::to_string(line_number) + ": inch units";
      return false;
    }
    if (has(words, 'G', 2) || has(words, 'G', 3)) {
      error = "line " + std::to_string(line_number) + ": an arc";
      return false;
    }
    // Handled before the homing test, so G91 stays in force after a block such as "G91 G28 Z0"
    // until a G90 appears.
    if (has(words, 'G', 91)) incremental = true;
    if (has(words, 'G', 90)) incremental = false;
    // Leaving the block here keeps its axis words from being read as positions or refused as
    // incremental moves.
    if (has(words, 'G', 28) || has(words, 'M', 6)) {  // the machine's own moves follow
      builder.end();
      // Forgets the position, so that no point is added until X, Y and Z have all been given
      // again. After a G28, "G0 X5 Y5" adds nothing, and a following "Z2" adds (5, 5, 2).
      for (auto& a : at) a.reset();
      continue;
    }
    // The motion mode carries over to later blocks, and homing or a tool change doesn't reset it.
    if (has(words, 'G', 0)) motion = 0;
    if (has(words, 'G', 1)) motion = 1;
    long block = -1;
    bool moves = false;
    for (const word& w : words) {
      if (w.letter == 'N') block = static_cast<long>(w.value);
      const int axis = w.letter == 'X' ? 0 : w.letter == 'Y' ? 1 : w.letter == 'Z' ? 2 : -1;
      if (axis < 0) continue;
      if (incremental) {
        error = "line " + std::to_string(line_number) + ": an incremental move";
        return false;
      }
      at[axis] = w.value;
      moves = true;
    }
    // Axes that the block doesn't name keep their earlier values: after X10 Y0 Z5, a block with
    // only X20 gives (20, 0, 5). Blocks without an axis word add no point.
    if (moves && motion >= 0 && at[0] && at[1] && at[2])
      builder.add({*at[0], *at[1], *at[2], motion == 1, block});
  }
  return true;
}

bool read_rs274_runs(const std::string& log, const std::string& program_text, std::vector<nc_run>& runs,
                     std::string& error) {
  runs.clear();
  // The program's numbered blocks in order, and which of them return home. Long programs start
  // their numbers again, so an interpreter line is matched to the next block of its number.
  struct numbered_block {
    long number;
    bool homing;
  };
  std::vector<numbered_block> blocks;
  std::istringstream program(program_text);
  std::string line;
  std::vector<word> words;
  while (std::getline(program, line)) {
    // Lines that don't split into words, such as a "%" line, are passed over instead of being
    // reported as errors.
    if (!words_of(line, words)) continue;
    for (const word& w : words)
      if (w.letter == 'N') blocks.push_back({static_cast<long>(w.value), has(words, 'G', 28)});
  }

  run_builder builder{runs};
  // Moves only forward and stays on the matched block, because one block can produce several
  // calls. With program numbers 10, 20, 10, the log lines N10, N10, N20, N10 match the entries 0,
  // 0, 1 and 2.
  std::size_t at = 0;  // the block of the last interpreter line
  std::istringstream calls(log);
  while (std::getline(calls, line)) {
    // "   27 N30    STRAIGHT_TRAVERSE(40.0100, 30.0100, 30.0000, 0.0000, 0.0000, 0.0000)"
    std::istringstream fields(line);
    std::string counter, number, call;
    if (!(fields >> counter >> number >> call) || number.empty() || number[0] != 'N') continue;
    long block = -1;
    // If no digits follow the N, `block` stays -1; the line is then not matched to the program and
    // counts as not homing.
    std::from_chars(number.data() + 1, number.data() + number.size(), block);
    bool homing = false;
    if (block >= 0) {
      while (at < blocks.size() && blocks[at].number != block) ++at;
      if (at == blocks.size()) {
        error = "a block the program does not have: " + line;
        return false;
      }
      homing = blocks[at].homing;
    }
    if (call.rfind("ARC_FEED", 0) == 0) {
      error = "an arc: " + line;
      return false;
    }
    if (call.rfind("CHANGE_TOOL", 0) == 0) {
      builder.end();
      continue;
    }
    const bool feed = call.rfind("STRAIGHT_FEED(", 0) == 0;
    if (!feed && call.rfind("STRAIGHT_TRAVERSE(", 0) != 0) continue;
    // Every straight move of a homing block is dropped, including one to an intermediate point.
    if (homing) {
      builder.end();
      continue;
    }
    const std::size_t open = line.find('(');
    double v[3];
    const char* p = line.data() + open + 1;
    const char* end = line.data() + line.size();
    // Takes the first three numbers of the call as X, Y and Z and ignores the rest. Spaces and
    // commas are skipped by hand, since from_chars accepts neither.
    for (double& c : v) {
      while (p < end && (*p == ' ' || *p == ',')) ++p;
      const auto [next, ec] = std::from_chars(p, end, c);
      if (ec != std::errc()) {
        error = "a move it cannot read: " + line;
        return false;
      }
      p = next;
    }
    builder.add({v[0], v[1], v[2], feed, block});
  }
  return true;
}

}  // namespace post::test
