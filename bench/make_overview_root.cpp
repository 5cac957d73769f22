// Writes a data root for measuring the overview and pelnor-cli status:
// make_overview_root DIR DEVICES [DAYS]
#include <cstdio>
#include <cstdlib>

#include "bench/overview_root.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_overview_root DIR DEVICES [DAYS]\n");
    return 2;
  }
  pelnor::bench::SilentReporter reporter;
  const int days = argc > 3 ? std::atoi(argv[3]) : 2;
  return pelnor::bench::writeOverviewRoot(argv[1], std::atoi(argv[2]), days, reporter) ? 0 : 1;
}
