// tambrik: the game's entry point. Parses the command line, loads and checks the
// content, opens the records, and runs the game in a window or headless.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/options.h"
#include "app/paths.h"
#include "app/run.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Big buffers (a picture read back, a raster made on a worker) go straight back to the
  // system when freed. Left to itself, glibc raises this threshold after the first such
  // free, and the megabytes of start-up scratch then stay in the workers' heaps.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  using namespace tambrik::app;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = parse_options(args);
  if (const std::optional<int> status = answer_without_game(parsed, std::cout, std::cerr)) return *status;
  const Options& options = parsed.options;
  const std::filesystem::path data = find_data_folder(argc > 0 ? argv[0] : nullptr);
  if (data.empty()) {
    if (const char* dir = std::getenv("TAMBRIK_DATA_DIR"); dir && *dir) {
      std::cerr << "tambrik: TAMBRIK_DATA_DIR=" << dir << " holds no content/ folder\n";
    } else {
      std::cerr << "tambrik: cannot find the game's content/ folder beside the binary or in its installed "
                   "data folder; reinstall the game or set TAMBRIK_DATA_DIR\n";
    }
    return kExitFailure;
  }
  if (options.check_content) return check_content(data, std::cout, std::cerr);
  return run_game(options, data);
}
