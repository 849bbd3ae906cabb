/*
 * Applies a small script of edits to a text held in memory. The script is cut into lines, each
 * line is split with the same word rules as the host script, and each step works on the text that
 * the steps before it left, so their order matters. The first bad line stops the run; the steps
 * before it stay applied.
 */
#include "platform/host/scripted_edit.hpp"

#include <charconv>

#include "platform/host/script.hpp"

namespace host {
namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Length of the line end at `pos` (CR LF counts as one), 0 when there is none.
size_t line_end_at(const std::string& text, size_t pos) {
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  return text[pos] == '\n' ? 1 : 0;
}

// Each line end is replaced as a unit, whatever its kind, so mixed text comes out uniform: CR LF
// becomes one new end and not two.
std::string with_line_ends(const std::string& text, std::string_view end) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    if (size_t n = line_end_at(text, pos)) {
      out += end;
      pos += n;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

// The search goes on behind the inserted text, so replacing "a" with "aa" ends. `old_text` must
// not be empty, as an empty text is found at every position; the caller checks this.
void replace_all(std::string& text, const std::string& old_text, const std::string& new_text) {
  for (size_t pos = text.find(old_text); pos != std::string::npos; pos = text.find(old_text, pos + new_text.size()))
    text.replace(pos, old_text.size(), new_text);
}

bool count_of(const std::string& word, long& count) {
  auto r = std::from_chars(word.data(), word.data() + word.size(), count);
  return r.ec == std::errc() && r.ptr == word.data() + word.size() && count >= 0 && count <= 1000000;
}

// Applies one step; "" when it was applied, else what is wrong with it.
std::string apply_step(const std::vector<std::string>& w, ScriptedEdit& edit) {
  const std::string& op = w[0];
  // The word count is part of each condition, so a known step with too many or too few words falls
  // through to the error at the end.
  if (op == "keep" && w.size() == 2) {
    edit.keeps.push_back(w[1]);
  } else if (op == "clear" && w.size() == 1) {
    edit.text.clear();
  } else if (op == "replace" && w.size() == 3 && !w[1].empty()) {
    replace_all(edit.text, w[1], w[2]);
  } else if (op == "append" && (w.size() == 2 || w.size() == 3)) {
    long count = 1;
    // A count of 0 is accepted and appends nothing; without a count the line is added once.
    if (w.size() == 3 && !count_of(w[2], count)) return "append: the count is a whole number up to 1000000";
    for (long i = 0; i < count; ++i) edit.text += w[1] + "\r\n";
  } else if (op == "ends" && w.size() == 2 && (w[1] == "crlf" || w[1] == "lf" || w[1] == "cr")) {
    edit.text = with_line_ends(edit.text, w[1] == "crlf" ? "\r\n" : w[1] == "lf" ? "\n" : "\r");
  } else if (op == "open-end" && w.size() == 1) {
    std::string& t = edit.text;
    // CR LF is tested first so that both characters go together. Only one line end is removed: a
    // text ending in two keeps the first.
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
    else if (!t.empty() && is_line_end(t.back())) t.pop_back();
  } else {
    return "unknown or malformed step '" + op + "'";
  }
  return "";
}

}  // namespace

bool apply_edit_script(std::string_view script, ScriptedEdit& edit, std::string& error) {
  int number = 0;
  for (size_t pos = 0; pos < script.size();) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    const std::string line(script.substr(pos, end - pos));
    // Skips the LF. After a last line without one, `pos` lies past the end of the script and the
    // loop stops.
    pos = end + 1;
    ++number;
    std::vector<std::string> words;
    if (!split_words(line, words)) {
      error = "line " + std::to_string(number) + ": unclosed quote";
      return false;
    }
    if (words.empty() || words[0][0] == '#') continue;
    if (std::string why = apply_step(words, edit); !why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace host
