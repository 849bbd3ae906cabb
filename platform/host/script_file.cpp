/*
 * Reads a whole script into commands, each with the answers that follow it. A line whose first
 * word is a known verb opens a new command, and later lines add steps or escape polls to the last
 * one. A bad line is reported with its number and skipped, so one pass collects the errors of the
 * entire script.
 */
#include "platform/host/script_file.hpp"

#include <charconv>
#include <set>

namespace host {

// These words are tested before the answers, so a word listed here can never reach parse_step as
// an answer. The arguments of a verb are stored unchecked.
static const std::set<std::string> command_verbs = {"menu", "init", "free", "exec", "unit", "solid",
                                                     "curve", "fail", "raise", "disk", "svg", "log", "points", "relink"};

std::vector<ScriptCommand> parse_script(std::istream& in, std::vector<std::string>& errors) {
  std::vector<ScriptCommand> commands;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    if (!split_words(line, words)) {
      errors.push_back("line " + std::to_string(number) + ": unclosed quote");
      continue;
    }
    if (words.empty() || words[0][0] == '#') continue;
    if (command_verbs.count(words[0])) {
      ScriptCommand c;
      c.verb = words[0];
      c.args.assign(words.begin() + 1, words.end());
      c.line = number;
      commands.push_back(std::move(c));
      continue;
    }
    // Answers are attached to commands.back(), which needs at least one command.
    if (commands.empty()) {
      errors.push_back("line " + std::to_string(number) + ": an answer before the first command");
      continue;
    }
    // Escape polls are kept apart from the steps, so they take no place in the answer queue.
    if (words[0] == "escape") {
      bool good = words.size() > 1;
      for (size_t i = 1; i < words.size() && good; ++i) {
        int n = 0;
        auto r = std::from_chars(words[i].data(), words[i].data() + words[i].size(), n);
        good = r.ec == std::errc() && r.ptr == words[i].data() + words[i].size() && n > 0;
        if (good) commands.back().escape_polls.push_back(n);
      }
      if (!good) errors.push_back("line " + std::to_string(number) + ": escape: expected poll numbers from 1");
      continue;
    }
    ScriptStep step;
    std::string error;
    if (!parse_step(line, number, step, error)) {
      errors.push_back("line " + std::to_string(number) + ": " + error);
      continue;
    }
    commands.back().steps.push_back(step);
  }
  return commands;
}

}  // namespace host
