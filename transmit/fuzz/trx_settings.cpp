// Fuzz target: any bytes as a machine line's settings file "M1.TRX": the settings are read, the
// program elements compiled, and a small program formatted with them. Nothing may break; the
// elements stay within their bound; the port index is a port or none.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "transmit/program_format.hpp"
#include "transmit/trx_config.hpp"

namespace {

const std::string& folder() {
  static const std::string path = [] {
    const std::string p = "/dev/shm/carvex_fuzz_trx_" + std::to_string(getpid());
    ::mkdir(p.c_str(), 0700);
    if (chdir(p.c_str()) != 0) std::abort();
    setenv("VELDO_MSG_LOG", "", 1);
    if (std::FILE* f = std::fopen("P1.NC", "wb")) {
      std::fputs(":100\r\nG0 X1 M30\r\nG1 X2\r\n", f);
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

bool bounded(const transmit::PrgElem& e) { return e.Length() <= 65536 + 4096; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  folder();
  std::FILE* f = std::fopen("M1.TRX", "wb");
  if (!f) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  const transmit::TrxConfig config("M1");
  if (config.port < -1) __builtin_trap();
  const transmit::ProgramElements elements = transmit::ProgramElements::Compile(config);
  for (const transmit::PrgElem* e : {&elements.ignore, &elements.ignore_rx, &elements.head, &elements.tail,
                                     &elements.program_start, &elements.program_end, &elements.line_start,
                                     &elements.line_end, &elements.send_before, &elements.send_after})
    if (!bounded(*e)) __builtin_trap();
  transmit::FormatProgram("P1.NC", "M1.TMP", 25, config, elements);
  std::remove("M1.TMP");
  return 0;
}
