// morlan: the stand-in host program. Loads an extension library, calls its entry points in the
// host's order and runs the menu commands and answers of a script:
//
//   morlan [--home DIR] [--log FILE] [--svg FILE] [--debug FILE] LIBRARY [SCRIPT]
//
// Start-up gets DIR (default: the current folder) as the home directory. Each script command
// runs with the answer lines that follow it; answers it leaves unused are script errors. A script
// that does not parse runs nothing, and the first script error stops the commands after it. At
// the end the extension frees its data. The log (boxes, dialogs, status lines, script errors) is
// written to FILE or to standard output line by line as it happens, status lines and progress
// also to standard error; the picture of the display lists goes to the SVG file and the
// extension's debug output to the debug file when asked.
// Exit status: 0 done, 1 the extension, the script or the log could not be opened, 2 script
// errors, 3 the extension showed error boxes (see error_boxes.hpp).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/error_boxes.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/morlan/extension.hpp"
#include "platform/host/morlan/script_runner.hpp"
#include "platform/host/script_file.hpp"

namespace {

enum ExitStatus { exit_done = 0, exit_not_started = 1, exit_script_error = 2, exit_error_boxes = 3 };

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

// Reads the script; false when it cannot be read. Lines that do not parse are reported.
bool read_script(const std::string& path, std::vector<host::ScriptCommand>& commands, bool& parsed) {
  parsed = true;
  if (path.empty()) return true;
  std::ifstream in(path);
  if (!in) return false;
  std::vector<std::string> errors;
  commands = host::parse_script(in, errors);
  for (const std::string& e : errors) host::script_error(e, nullptr);
  parsed = errors.empty();
  return true;
}

// Runs the commands up to the first that ends in a script error.
void run_commands(morlan::ScriptRunner& runner, const std::vector<host::ScriptCommand>& commands) {
  for (size_t i = 0; i < commands.size(); ++i) {
    if (runner.run(commands[i])) continue;
    if (i + 1 < commands.size())
      host::log_line("script stopped at line " + std::to_string(commands[i].line) + ": the commands after it did not run");
    return;
  }
}

void write_outputs(const Options& options) {
  if (!options.svg.empty() && !host::write_svg(options.svg)) host::script_error("cannot write " + options.svg, nullptr);
  if (!options.debug.empty()) {
    std::ofstream out(options.debug, std::ios::binary | std::ios::trunc);
    out << host::session().debug_output;
    if (!out) host::script_error("cannot write " + options.debug, nullptr);
  }
}

ExitStatus exit_status() {
  if (!host::session().script_errors.empty()) {
    std::fprintf(stderr, "morlan: %s\n", host::session().script_errors.front().c_str());
    return exit_script_error;
  }
  if (const int boxes = host::error_box_count()) {
    host::log_line("error boxes shown: " + std::to_string(boxes));
    std::fprintf(stderr, "morlan: the extension showed %d error box%s (see the log)\n", boxes, boxes == 1 ? "" : "es");
    return exit_error_boxes;
  }
  return exit_done;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: morlan [--home DIR] [--log FILE] [--svg FILE] [--debug FILE] LIBRARY [SCRIPT]\n");
    return exit_not_started;
  }
  host::Session& session = host::session();
  session.log_stream = options.log.empty() ? stdout : std::fopen(options.log.c_str(), "wb");
  if (!session.log_stream) {
    std::fprintf(stderr, "morlan: cannot write %s\n", options.log.c_str());
    return exit_not_started;
  }
  std::vector<host::ScriptCommand> commands;
  bool parsed = true;
  if (!read_script(options.script, commands, parsed)) {
    std::fprintf(stderr, "morlan: cannot read %s\n", options.script.c_str());
    return exit_not_started;
  }
  if (!parsed) return exit_status();  // a script that does not parse runs nothing
  session.stop_at_first_error = true;
  morlan::Extension ext;
  std::string why;
  if (!morlan::load_extension(options.library, ext, why)) {
    std::fprintf(stderr, "morlan: %s\n", why.c_str());
    return exit_not_started;
  }
  session.progress_to_stderr = true;
  // A command that shows its dialog again and again without answers is stopped.
  session.unanswered_dialog_limit = 20;
  morlan::ScriptRunner runner(ext, options.home);
  runner.start();
  run_commands(runner, commands);
  runner.finish();
  write_outputs(options);
  const ExitStatus status = exit_status();
  if (session.log_stream != stdout) std::fclose(session.log_stream);
  session.log_stream = nullptr;
  // The extension stays loaded to the end: objects it registered may run at exit.
  return status;
}
