#include "transmit/assertion.hpp"
#include "transmit/server_main.hpp"
#include "transmit/trx_config.hpp"

namespace transmit {

void RunMachineLine(Worker& worker, const char* machine) {
  TrxConfig config(machine);
  if (config.port < 0) {
    worker.Report(RPT_OPEN_ERROR, -1);
    return;
  }
  if (!worker.OpenStopSemaphore() && !worker.test) ReportAssertion(worker_source, 222);
  try {
    worker.Report(RPT_IDLE);
    for (;;) worker.SleepChecked(20);
  } catch (const StopRequest&) {
    if (worker.test) ShowMessage("VELDO", "Semaforo !!!!");
  }
}

}  // namespace transmit
