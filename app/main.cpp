// Entry point: parses the command line, picks the backend and runs the game.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "qandor: not built yet\n");
  return 1;
}
