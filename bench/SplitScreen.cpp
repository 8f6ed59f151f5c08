// Splits the screen of the X display DISPLAY into COUNT monitors side by side, each WIDTHxHEIGHT,
// for bench/root-screens.sh (a server with one output cannot be given more monitors otherwise).

#include "tests/support/Xvfb.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DISPLAY COUNT WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[2]), width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  std::vector<valtura::test::TMonitorRect> monitors;
  for (int i = 0; i < count; ++i)
    monitors.push_back({i * width, 0, width, height});
  const std::string problem = valtura::test::DefineMonitors(argv[1], monitors);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  return 0;
}
