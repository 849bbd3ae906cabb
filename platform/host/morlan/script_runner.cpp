/*
 * Drives a loaded extension through start-up, script commands and the final freeing of its data,
 * logging what the entry points return. run() puts the command's answers and escape polls into the
 * shared host session before the verb runs, and checks afterwards what was left over. Failures are
 * recorded as script errors in that session, and its stopped state decides whether run() reports
 * success.
 */
#include "platform/host/morlan/script_runner.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/morlan/model_commands.hpp"
#include "platform/host/morlan/toolpath_listing.hpp"
#include "platform/win32/file_output.hpp"

namespace morlan {
namespace {

std::string narrow(const char16_t* text) { return host::to_utf8(text); }

bool parse_int(const std::string& s, int& v) {
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  // The empty text needs its own test, because strtol then leaves end at the terminator as if all
  // had been read. The range test also catches values that strtol clamps, and keeps the cast to
  // int exact.
  if (s.empty() || *end || n < -1000000 || n > 1000000) return false;
  v = int(n);
  return true;
}

bool write_log_copy(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : host::session().log) out << line << "\n";
  return out.good();
}

// The blocks of the tagged allocator still held, by tag.
void log_live_blocks() {
  // The map sorts the tags, so the order in the log does not depend on the order of the blocks.
  std::map<std::string, int> tags;
  for (const auto& [block, info] : host::session().live_blocks) ++tags[info.tag];
  std::string line = "live blocks " + std::to_string(host::live_block_count());
  // The first tag finds no colon in the line and adds one; later tags find it and use a comma.
  for (const auto& [tag, n] : tags) line += (line.find(':') == std::string::npos ? ": " : ", ") + tag + " " + std::to_string(n);
  host::log_line(line);
}

}  // namespace

void ScriptRunner::start() {
  // The extension writes the menu file at names and the data file at names + 255.
  std::u16string home = host::from_utf8(home_);
  // Cuts or zero-pads the folder to 255 units, so with the terminator the buffer has 256 units
  // whatever the folder's length.
  home.resize(255);
  home.push_back(0);
  // Two names of 255 units each, zero-filled so that an untouched name reads as empty.
  std::vector<char16_t> names(510, 0);
  const int started = ext_.start_up(names.data(), home.data());
  host::log_line("start-up " + std::to_string(started) + ", menu \"" + narrow(names.data()) + "\", data \"" +
                 narrow(names.data() + 255) + "\"");
  std::vector<char16_t> help(256, 0);
  ext_.set_help_file(help.data());
  host::log_line("help file \"" + narrow(help.data()) + "\"");
  init();
}

void ScriptRunner::finish() { free_data(); }

void ScriptRunner::init() { host::log_line("init data " + std::to_string(ext_.init_data())); }

// Serves both the free command and finish(), so a script that uses free reaches the extension's
// entry point more than once. The blocks are listed after the call, which shows what it left held.
void ScriptRunner::free_data() {
  ext_.free_data();
  host::log_line("free data");
  log_live_blocks();
}

bool ScriptRunner::run(const host::ScriptCommand& c) {
  auto& s = host::session();
  // Replaces the session's answers and resets its counters, so limits such as that on unanswered
  // dialogs apply per command.
  s.steps.assign(c.steps.begin(), c.steps.end());
  s.escape_polls = std::set<int>(c.escape_polls.begin(), c.escape_polls.end());
  s.escape_count = 0;
  s.unanswered_dialogs = 0;
  host::start_command_events();
  // Leftover answers are reported when the verb itself succeeded; after a failure they would add a
  // second error with the same cause.
  if (run_verb(c) && !host::script_stopped()) report_unused_answers();
  s.steps.clear();
  // Asked again here because the report on unused answers may itself have raised a script error.
  return !host::script_stopped();
}

bool ScriptRunner::run_verb(const host::ScriptCommand& c) {
  if (c.verb == "menu") {
    int cmd = 0;
    if (c.args.size() != 1 || !parse_int(c.args[0], cmd)) return fail(c, "menu: expected a command number");
    host::log_line("menu " + std::to_string(cmd));
    // An exec result of 0 skips the menu command, yet the verb still counts as run.
    if (ext_.exec() != 0) ext_.menu_exec(cmd);
  } else if (c.verb == "init") {
    init();
  } else if (c.verb == "free") {
    free_data();
  } else if (c.verb == "exec") {
    host::log_line("exec " + std::to_string(ext_.exec()));
  } else if (c.verb == "unit") {
    if (c.args.size() != 1 || (c.args[0] != "mm" && c.args[0] != "inch")) return fail(c, "unit: mm or inch");
    // Later lengths in the script and the toolpath listing follow this unit; a value other than
    // unit_inch is converted as millimetres.
    cad_cfg.unit = c.args[0] == "inch" ? unit_inch : 0;
  } else if (c.verb == "fail" || c.verb == "raise") {
    int n = 1;
    // Without N the call number stays 1; an N below 1 is refused.
    if (c.args.empty() || c.args.size() > 2 || (c.args.size() == 2 && !parse_int(c.args[1], n)) || n < 1)
      return fail(c, c.verb + ": expected CALL [N]");
    if (c.verb == "fail") host::fail_call(c.args[0], n);
    else host::raise_in_call(c.args[0], n);
  } else if (c.verb == "disk") {
    int bytes = 0;
    if (c.args.empty() || c.args.size() > 2 || c.args[0] != "full" || (c.args.size() == 2 && !parse_int(c.args[1], bytes)) ||
        bytes < 0)
      return fail(c, "disk: expected full [BYTES]");
    // The files the extension and the host write from now on have room for this many bytes.
    setenv(platform::disk_space_variable, std::to_string(bytes).c_str(), 1);
    host::log_line("disk full: room for " + std::to_string(bytes) + " bytes in each file");
  } else if (c.verb == "svg") {
    if (c.args.size() != 1 || !host::write_svg(c.args[0])) return fail(c, "svg: cannot write the picture");
  } else if (c.verb == "log") {
    if (c.args.size() != 1 || !write_log_copy(c.args[0])) return fail(c, "log: cannot write the log");
  } else if (c.verb == "points" || c.verb == "relink") {
    std::string why;
    if (!(c.verb == "points" ? list_toolpath(c.args, why) : relink_toolpath(c.args, why))) return fail(c, why);
  } else {
    std::string why;
    // Verbs not handled above end here, and run_model_command supplies the error for an unknown
    // one.
    if (!run_model_command(c.verb, c.args, why)) return fail(c, why);
  }
  return true;
}

// One error for the answers a command left, naming the first of them.
void ScriptRunner::report_unused_answers() {
  const auto& steps = host::session().steps;
  if (steps.empty()) return;
  // A copy, so the pointer passed on does not refer into the session's queue. With three answers
  // left the text reads "nor the 2 after it".
  const host::ScriptStep first = steps.front();
  const size_t more = steps.size() - 1;
  host::script_error(more == 0 ? "answer not used" : "answer not used, nor the " + std::to_string(more) + " after it",
                     &first);
}

// Returns false so that run_verb can record the error and leave in one statement.
bool ScriptRunner::fail(const host::ScriptCommand& c, const std::string& what) {
  host::script_error("line " + std::to_string(c.line) + ": " + what, nullptr);
  return false;
}

}  // namespace morlan
