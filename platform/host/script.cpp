/*
 * Turns one line of answer text into a typed ScriptStep. The line is first split into words, the
 * first word chooses the form of the step, and the remaining words are checked for count, spelling
 * and range before the step is accepted. Number checks are strict here because the calls that
 * later take the steps index `numbers` and cast its values without testing them again, as the pick
 * functions do. On a failure `error` says what was expected, and the step may be half filled and
 * must not be used.
 */
#include "platform/host/script.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/host/host_text.hpp"

namespace host {

namespace {
// The most rows a list of the dialogs can be told to select.
constexpr double max_row = 1000000;
}  // namespace

const char* step_name(StepKind kind) {
  switch (kind) {
    case StepKind::dialog: return "dialog";
    case StepKind::set: return "set";
    case StepKind::check: return "check";
    case StepKind::radio: return "radio";
    case StepKind::press: return "press";
    case StepKind::select: return "select";
    case StepKind::node: return "node";
    case StepKind::end: return "end";
    case StepKind::answer: return "answer";
    case StepKind::file: return "file";
    case StepKind::pick: return "pick";
    case StepKind::event: return "event";
    case StepKind::edit: return "edit";
    case StepKind::pause: return "pause";
  }
  // Reached only for a value that is no enumerator, since every StepKind has its case above.
  return "?";
}

// Blanks, tabs and CR separate words. A quote opens a quoted word only at the start of a word;
// inside an unquoted word it is an ordinary character, so a"b is one word of three characters. The
// pair "" alone gives an empty word, which is how an empty argument is written. False means an
// unclosed quote, with `words` holding only what came before it.
bool split_words(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote stands for one quote and does not end the word: "a""b" gives a"b. Both
          // characters are skipped, or the second would be taken for the closing quote.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word += line[i++];
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

static bool parse_number(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, out);
  // The number must fill the whole word, so "5mm" is refused and not read as 5.
  return result.ec == std::errc() && result.ptr == end;
}

// Numbers of a step, all finite: the host's calls use them as coordinates or convert them.
static bool parse_numbers(const std::vector<std::string>& words, size_t from, size_t count,
                          std::vector<double>& out) {
  // The count must match exactly, so surplus words make the step fail instead of being dropped.
  // Numbers are appended to `out`, and those read before a bad word stay in it.
  if (words.size() != from + count) return false;
  for (size_t i = from; i < words.size(); ++i) {
    double v;
    // from_chars also accepts "inf" and "nan", so a successful parse alone does not make the
    // number usable.
    if (!parse_number(words[i], v) || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  return true;
}

// True when numbers [from, to) of the step are whole numbers in [low, high], so that the host's
// conversions to its integer fields keep their value.
static bool whole_numbers(const std::vector<double>& numbers, size_t from, size_t to, double low, double high) {
  // Positions past the end of `numbers` are passed over, so the callers check the count with
  // parse_numbers first. With low 1, both 0 and 2.5 are refused.
  for (size_t i = from; i < to && i < numbers.size(); ++i)
    if (!(numbers[i] >= low && numbers[i] <= high) || numbers[i] != std::floor(numbers[i])) return false;
  return true;
}

// event key CODE | button N X Y [FLAG [WINDOW]] | icon ID | command N [shift] | escape | close | menu
static bool parse_event(const std::vector<std::string>& w, ScriptStep& step, std::string& error) {
  step.kind = StepKind::event;
  step.value = w.size() > 1 ? w[1] : "";
  const std::string& v = step.value;
  bool good = false;
  if (v == "key" || v == "icon") {
    good = parse_numbers(w, 2, 1, step.numbers);
  } else if (v == "button") {
    // The flag and the window are optional, so 3, 4 and 5 numbers are tried in turn. parse_numbers
    // wants the exact count, so at most one try can fit; the clear removes what a failed try left
    // behind.
    for (size_t count = 3; count <= 5 && !good; ++count) {
      step.numbers.clear();
      good = parse_numbers(w, 2, count, step.numbers);
    }
  } else if (v == "command") {
    // The word "shift" is cut off before the numbers are parsed and comes back as a second number:
    // "event command 7 shift" gives {7, 1}, and without the word {7, 0}. Any other word in its
    // place fails the count.
    const bool shift = w.size() == 4 && w[3] == "shift";
    good = parse_numbers(std::vector<std::string>(w.begin(), w.end() - (shift ? 1 : 0)), 2, 1, step.numbers);
    step.numbers.push_back(shift ? 1 : 0);
  } else if (v == "escape" || v == "close" || v == "menu") {
    good = w.size() == 2;
  }
  // Every event number has to lie in the signed 16-bit range, the shift flag included. Fractions
  // pass this test.
  for (double n : step.numbers) good = good && n >= -32768 && n <= 32767;
  if (!good)
    error = "event: expected key CODE, button N X Y [FLAG [WINDOW]], icon ID, command N [shift], escape, close or menu";
  return good;
}

bool parse_step(const std::string& line, int line_number, ScriptStep& step, std::string& error) {
  std::vector<std::string> w;
  // The step is reset first because the parsers below append to `numbers`; values from an earlier
  // use would otherwise mix with the new ones.
  step = ScriptStep{};
  step.line = line_number;
  if (!split_words(line, w)) {
    error = "unclosed quote";
    return false;
  }
  if (w.empty()) {
    error = "empty line";
    return false;
  }
  const std::string& k = w[0];
  // Checks the total word count including the command word, so need(2) means one argument; the
  // message names the count without the command word.
  auto need = [&](size_t n) {
    if (w.size() != n) error = k + ": expected " + std::to_string(n - 1) + " argument(s)";
    return w.size() == n;
  };
  if (k == "dialog" || k == "radio" || k == "press") {
    if (!need(2)) return false;
    step.kind = k == "dialog" ? StepKind::dialog : k == "radio" ? StepKind::radio : StepKind::press;
    step.label = from_utf8(w[1]);
    return true;
  }
  if (k == "set") {
    if (!need(3)) return false;
    step.kind = StepKind::set;
    step.label = from_utf8(w[1]);
    step.value = w[2];
    return true;
  }
  if (k == "check") {
    if (!need(3) ) return false;
    if (w[2] != "on" && w[2] != "off") {
      error = "check: expected on or off";
      return false;
    }
    step.kind = StepKind::check;
    step.label = from_utf8(w[1]);
    step.value = w[2];
    return true;
  }
  if (k == "select") {
    step.kind = StepKind::select;
    // A bare "select" would pass parse_numbers with a count of 0, so it is refused before that.
    if (w.size() < 2 || !parse_numbers(w, 1, w.size() - 1, step.numbers)) {
      error = "select: expected row numbers";
      return false;
    }
    if (!whole_numbers(step.numbers, 0, step.numbers.size(), 1, max_row)) {
      error = "select: rows are whole numbers from 1 to " + std::to_string(int(max_row));
      return false;
    }
    return true;
  }
  if (k == "node") {
    step.kind = StepKind::node;
    if (!parse_numbers(w, 1, 1, step.numbers) || !whole_numbers(step.numbers, 0, 1, 1, max_row)) {
      error = "node: expected a node number from 1";
      return false;
    }
    return true;
  }
  if (k == "ok" || k == "cancel" || k == "yes" || k == "no") {
    if (!need(1)) return false;
    step.kind = StepKind::end;
    // The command word itself is the result of the dialog, so "cancel" gives an end step with the
    // value "cancel".
    step.value = k;
    return true;
  }
  if (k == "answer") {
    if (!need(2)) return false;
    if (w[1] != "yes" && w[1] != "no" && w[1] != "ok") {
      error = "answer: expected yes, no or ok";
      return false;
    }
    step.kind = StepKind::answer;
    step.value = w[1];
    return true;
  }
  if (k == "file") {
    if (w.size() > 2) {
      error = "file: expected one name (none: cancel)";
      return false;
    }
    step.kind = StepKind::file;
    step.value = w.size() == 2 ? w[1] : "";
    return true;
  }
  if (k == "edit") {
    if (w.size() > 2) {
      error = "edit: expected at most one edit script";
      return false;
    }
    step.kind = StepKind::edit;
    step.value = w.size() == 2 ? w[1] : "";
    return true;
  }
  if (k == "pick") {
    step.kind = StepKind::pick;
    if (w.size() < 2) {
      error = "pick: expected solid, curve, point, face or none";
      return false;
    }
    step.value = w[1];
    // The count of numbers depends on what is picked: an id for a solid or curve, three
    // coordinates for a point, a solid id and a face number for a face, nothing for none. 99 marks
    // an unknown word and is refused below. The range checks there let pick_solid,
    // pick_element_ext and pick_face cast the values to uint32_t and int without loss.
    size_t count = w[1] == "solid" || w[1] == "curve" ? 1 : w[1] == "point" ? 3 : w[1] == "face" ? 2 : w[1] == "none" ? 0 : 99;
    // Solids, curves and faces are named by their ids.
    const bool ids = w[1] != "point";
    // A face is named by its solid's id and its number on the solid (an int of the kernel).
    if (count == 99 || !parse_numbers(w, 2, count, step.numbers) ||
        (ids && !whole_numbers(step.numbers, 0, count, 0, UINT32_MAX)) ||
        (w[1] == "face" && !whole_numbers(step.numbers, 1, 2, 0, INT32_MAX))) {
      error = "pick: bad arguments";
      return false;
    }
    return true;
  }
  if (k == "event") return parse_event(w, step, error);
  if (k == "pause") {
    step.kind = StepKind::pause;
    // The order matters: numbers[0] exists only after parse_numbers succeeded, and the range test
    // keeps the cast to int defined. The cast then finds fractions: 2.5 becomes 2 and is refused.
    if (!parse_numbers(w, 1, 1, step.numbers) || step.numbers[0] < 1 || step.numbers[0] > 1e6 ||
        step.numbers[0] != double(int(step.numbers[0]))) {
      error = "pause: expected a number of checks from 1";
      return false;
    }
    return true;
  }
  error = "unknown command or answer '" + k + "'";
  return false;
}

}  // namespace host
