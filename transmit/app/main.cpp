// The transmission worker's process entry.
#include <cstdio>

int main(int argc, char**) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: VELDO <window> <archive> <line> \"<machine>\" [TEST]\n");
    return 2;
  }
  return 0;
}
