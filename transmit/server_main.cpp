/*
 * Sets up the worker from its command line, runs the machine line until that ends, then closes the
 * worker and returns 0 whatever happened. Problems are passed on as assertions instead of an exit
 * status.
 */
#include "transmit/server_main.hpp"

#include "transmit/assertion.hpp"
#include "transmit/command_line.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {

int ServerMain(std::string_view command_line, platform::Clock& clock) {
  Worker worker(clock);
  worker.OpenReportChannels();

  const CommandLine cl = ParseCommandLine(command_line);
  worker.notify_window = cl.notify_window;
  worker.archive = cl.archive;
  worker.line_id = cl.line_id;
  worker.test = cl.test;
  if (!cl.first_quote) ReportAssertion(worker_source, 297);
  else if (!cl.second_quote) ReportAssertion(worker_source, 299);

  // The machine name becomes file names in the current folder: it may name nothing else.
  const bool safe = MachineNameIsSafe(cl.machine);
  if (!safe) ReportAssertion(worker_source, 300, "ZEMO", 720, cl.machine.c_str());

  if (safe) {
    bool settings_exist = false;
    TrxConfig::SettingsFile(cl.machine.c_str(), &settings_exist);
    // Missing settings are reported but do not stop the run; only an unsafe machine name does.
    if (!settings_exist) ReportAssertion(worker_source, 305);
    RunMachineLine(worker, cl.machine.c_str());
  }

  worker.CloseAll();
  if (worker.test) ShowMessage("VELDO", "Fine");
  return 0;
}

}  // namespace transmit
