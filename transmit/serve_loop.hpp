#pragma once
// The worker's endless loop over one machine line: wait for the control, receive, answer a request
// by sending the queued programs, until the stop request or the first transfer error.
#include <string>

#include "transmit/line_handler.hpp"
#include "transmit/prg_elem.hpp"
#include "transmit/request_server.hpp"
#include "transmit/trx_config.hpp"
#include "transmit/worker.hpp"

namespace transmit {

struct MachineLine {
  const TrxConfig& config;
  const ProgramElements& elements;
  SerialLine& line;
  RequestServer& server;
  std::string machine;
};

// Opens the stop semaphore (missing and not in test mode: assertion 222), then serves. The stop
// request ends it quietly (driver stop brackets; "Semaforo !!!!" in test mode); a transfer error is
// reported with 1056. Each queued program is formatted into "<machine>.TMP" first; when that fails
// the error is 76.
void ServeLoop(Worker& worker, MachineLine& m);

}  // namespace transmit
