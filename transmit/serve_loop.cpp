/*
 * Runs one machine line: RunMachineLine builds the driver, the line and the request server, and
 * ServeLoop alternates between receiving and sending. A request fills the server's queue, which is
 * emptied before the next reception. Stop requests and transfer errors arrive as exceptions and
 * end the loop.
 */
#include "transmit/serve_loop.hpp"

#include "platform/serial/termios_serial_driver.hpp"
#include "transmit/assertion.hpp"
#include "transmit/line_handler_worker_host.hpp"
#include "transmit/program_format.hpp"
#include "transmit/server_main.hpp"

namespace transmit {

void ServeLoop(Worker& worker, MachineLine& m) {
  if (!worker.OpenStopSemaphore() && !worker.test) ReportAssertion(worker_source, 222);
  const std::string tmp = m.machine + ".TMP";
  try {
    for (;;) {
      worker.Report(RPT_IDLE);
      worker.CheckStop();
      m.line.BeforeTransfer();
      m.line.ReceiveRequest();
      m.line.AfterTransfer();
      if (!m.server.ParseRequest(m.line)) continue;
      SendQueue& queue = m.server.Queue();
      while (!queue.Empty()) {
        worker.CheckStop();
        // A reference into the queue, valid until PopFront; the entry is therefore removed only
        // after its file was sent.
        const QueuedFile& entry = *queue.Front();
        if (FormatProgram(entry.path.Text(), tmp.c_str(), entry.number, m.config, m.elements) == format_failed)
          throw int{error_file};
        m.line.SendFile(tmp, std::string(entry.path.View()));
        queue.PopFront();
      }
    }
  } catch (const StopRequest&) {
    m.line.OnStop();
    if (worker.test) ShowMessage("VELDO", "Semaforo !!!!");
  } catch (int error) {
    worker.Report(RPT_ERROR, error);
  }
}

void RunMachineLine(Worker& worker, const char* machine) {
  platform::TermiosSerialDriver driver(platform::serial_device_from_environment, platform::modem_lines_from_ipc,
                                       [&worker] { return worker.StopRequested(); });
  // The line uses the driver and host, so both are created first and destroyed after it.
  WorkerLineHost host(worker);
  SerialLine line(machine, driver, host);
  if (line.ErrorCode() != 0) {
    worker.Report(RPT_OPEN_ERROR, line.ErrorCode());
    return;
  }
  RequestServer server(line.Config(), worker, machine);
  MachineLine m{line.Config(), line.Elements(), line, server, machine};
  ServeLoop(worker, m);
}

}  // namespace transmit
