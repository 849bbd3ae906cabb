// morlan: the stand-in host program. Loads an extension library, calls its entry points in the
// host's order and runs the menu commands and answers of a script:
//
//   morlan [--home DIR] [--log FILE] [--svg FILE] [--debug FILE] LIBRARY [SCRIPT]
//
// Start-up gets DIR (default: the current folder) as the home directory. Each script command
// runs with the answer lines that follow it; answers it leaves unused are script errors. At the
// end the extension frees its data; the log (boxes, dialogs, status lines, script errors) goes
// to FILE or to standard output, the picture of the display lists to the SVG file and the
// extension's debug output to the debug file when asked.
// Exit status: 0 done, 1 the extension or the script could not be loaded, 2 script errors.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/morlan/extension.hpp"
#include "platform/host/morlan/model_commands.hpp"
#include "platform/host/script_file.hpp"

namespace {

struct Options {
  std::string home = ".", log, svg, debug, library, script;
};

bool parse_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--home" || a == "--log" || a == "--svg" || a == "--debug") && i + 1 < argc) {
      (a == "--home" ? o.home : a == "--log" ? o.log : a == "--svg" ? o.svg : o.debug) = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else if (o.library.empty()) {
      o.library = a;
    } else if (o.script.empty()) {
      o.script = a;
    } else {
      return false;
    }
  }
  return !o.library.empty();
}

bool write_log(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : host::session().log) out << line << "\n";
  return out.good();
}

class Runner {
 public:
  Runner(morlan::Extension& ext, const Options& options) : ext_(ext), options_(options) {}

  void start() {
    // The extension writes the menu file at names and the data file at names + 255.
    std::u16string home = host::from_utf8(options_.home);
    home.resize(255);
    home.push_back(0);
    std::vector<char16_t> names(510, 0);
    const int started = ext_.start_up(names.data(), home.data());
    host::log_line("start-up " + std::to_string(started) + ", menu \"" + narrow(names.data()) + "\", data \"" +
                   narrow(names.data() + 255) + "\"");
    std::vector<char16_t> help(256, 0);
    ext_.set_help_file(help.data());
    host::log_line("help file \"" + narrow(help.data()) + "\"");
    init();
  }

  void init() { host::log_line("init data " + std::to_string(ext_.init_data())); }

  void run(const host::ScriptCommand& c) {
    auto& s = host::session();
    s.steps.assign(c.steps.begin(), c.steps.end());
    s.escape_polls = std::set<int>(c.escape_polls.begin(), c.escape_polls.end());
    s.escape_count = 0;
    s.unanswered_dialogs = 0;
    const std::string where = "line " + std::to_string(c.line) + ": ";
    if (c.verb == "menu") {
      int cmd = 0;
      if (c.args.size() != 1 || !parse_int(c.args[0], cmd)) return error(where + "menu: expected a command number");
      host::log_line("menu " + std::to_string(cmd));
      if (ext_.exec() != 0) ext_.menu_exec(cmd);
    } else if (c.verb == "init") {
      init();
    } else if (c.verb == "free") {
      ext_.free_data();
      host::log_line("free data");
      log_live_blocks();
    } else if (c.verb == "exec") {
      host::log_line("exec " + std::to_string(ext_.exec()));
    } else if (c.verb == "unit") {
      if (c.args.size() != 1 || (c.args[0] != "mm" && c.args[0] != "inch")) return error(where + "unit: mm or inch");
      cad_cfg.unit = c.args[0] == "inch" ? unit_inch : 0;
    } else if (c.verb == "fail" || c.verb == "raise") {
      int n = 1;
      if (c.args.empty() || c.args.size() > 2 || (c.args.size() == 2 && !parse_int(c.args[1], n)) || n < 1)
        return error(where + c.verb + ": expected CALL [N]");
      if (c.verb == "fail") host::fail_call(c.args[0], n);
      else host::raise_in_call(c.args[0], n);
    } else if (c.verb == "svg") {
      if (c.args.size() != 1 || !host::write_svg(c.args[0])) return error(where + "svg: cannot write the picture");
    } else if (c.verb == "log") {
      if (c.args.size() != 1 || !write_log(c.args[0])) return error(where + "log: cannot write the log");
    } else {
      std::string why;
      if (!morlan::run_model_command(c.verb, c.args, why)) return error(where + why);
    }
    for (const host::ScriptStep& left : s.steps) host::script_error("answer not used", &left);
    s.steps.clear();
  }

  void finish() {
    ext_.free_data();
    host::log_line("free data");
    log_live_blocks();
  }

 private:
  // The blocks of the tagged allocator still held, by tag.
  static void log_live_blocks() {
    std::map<std::string, int> tags;
    for (const auto& [block, info] : host::session().live_blocks) ++tags[info.tag];
    std::string line = "live blocks " + std::to_string(host::live_block_count());
    for (const auto& [tag, n] : tags) line += (line.find(':') == std::string::npos ? ": " : ", ") + tag + " " + std::to_string(n);
    host::log_line(line);
  }
  static std::string narrow(const char16_t* text) { return host::to_utf8(text); }
  static bool parse_int(const std::string& s, int& v) {
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || n < -1000000 || n > 1000000) return false;
    v = int(n);
    return true;
  }
  void error(const std::string& what) { host::script_error(what, nullptr); }

  morlan::Extension& ext_;
  const Options& options_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: morlan [--home DIR] [--log FILE] [--svg FILE] [--debug FILE] LIBRARY [SCRIPT]\n");
    return 1;
  }
  std::vector<host::ScriptCommand> commands;
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      std::fprintf(stderr, "morlan: cannot read %s\n", options.script.c_str());
      return 1;
    }
    std::vector<std::string> errors;
    commands = host::parse_script(in, errors);
    for (const std::string& e : errors) host::script_error(e, nullptr);
  }
  morlan::Extension ext;
  std::string why;
  if (!morlan::load_extension(options.library, ext, why)) {
    std::fprintf(stderr, "morlan: %s\n", why.c_str());
    return 1;
  }
  host::session().progress_to_stderr = true;
  // A command that shows its dialog again and again without answers is stopped.
  host::session().unanswered_dialog_limit = 20;
  Runner runner(ext, options);
  runner.start();
  for (const host::ScriptCommand& c : commands) runner.run(c);
  runner.finish();
  if (!options.svg.empty() && !host::write_svg(options.svg)) host::script_error("cannot write " + options.svg, nullptr);
  if (!options.debug.empty()) {
    std::ofstream out(options.debug, std::ios::binary | std::ios::trunc);
    out << host::session().debug_output;
    if (!out) host::script_error("cannot write " + options.debug, nullptr);
  }
  if (!options.log.empty()) {
    if (!write_log(options.log)) std::fprintf(stderr, "morlan: cannot write %s\n", options.log.c_str());
  } else {
    for (const std::string& line : host::session().log) std::printf("%s\n", line.c_str());
  }
  // The extension stays loaded to the end: objects it registered may run at exit.
  return host::session().script_errors.empty() ? 0 : 2;
}
