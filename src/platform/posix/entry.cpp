// The process entry: the command line's bytes are already UTF-8 here.
#include <string>
#include <vector>

#include "platform/platform.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return vhProgramMain(args);
}
