#pragma once
// The line handler's host in the worker: the worker's clock, stop semaphore and reports.
#include "transmit/line_handler_host.hpp"
#include "transmit/worker.hpp"

namespace transmit {

class WorkerLineHost final : public LineHost {
 public:
  explicit WorkerLineHost(Worker& worker) : worker_(worker) {}
  std::uint64_t NowMs() override { return worker_.Clock().now_ms(); }
  void Sleep(std::uint32_t ms) override { worker_.Clock().sleep_ms(ms); }
  void CheckStop() override { worker_.CheckStop(); }
  void Report(int code, int value, const char* text) override { worker_.Report(code, value, text); }

 private:
  Worker& worker_;
};

}  // namespace transmit
