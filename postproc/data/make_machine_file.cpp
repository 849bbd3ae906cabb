// Makes a binary machine file from its readable source:
//   make_machine_file SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "postproc/machine_file.hpp"
#include "postproc/machine_source.hpp"

// Reads the whole source, parses it into a MachineFile and writes that as a binary image. The
// output is opened only after parsing succeeds, so a faulty source leaves an existing output as it
// was. Exit code 2 means wrong usage, 1 a failed step.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_machine_file SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_machine_file: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  post::MachineFile mf;
  std::string error;
  if (!post::parse_machine_source(source, mf, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<uint8_t> image = post::machine_file_image(mf);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // Closing flushes the stream, so the test below also catches late write errors before success is
  // reported.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_machine_file: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
