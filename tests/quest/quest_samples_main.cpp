// quest_samples [SOURCE_DIR]: writes SOURCE_DIR/docs/quest-samples.md from the quest content
// of SOURCE_DIR (the source tree of the build by default).
#include <fstream>
#include <iostream>

#include "quest_support.h"
#include "samples.h"

// Exits with 2 on too many arguments, and with 1 when the file cannot be written or the content
// has faults.
int main(int argc, char** argv) {
  namespace t = tambrik::quest::testing;
  if (argc > 2) {
    std::cerr << "usage: quest_samples [SOURCE_DIR]\n";
    return 2;
  }
  const std::filesystem::path root = argc == 2 ? std::filesystem::path(argv[1]) : t::source_dir();
  const t::RealContent real = t::load_real_content(root);
  // Faults are printed but do not stop the run: the samples are still written, and the exit status
  // reports them.
  for (const tambrik::content::Fault& f : real.faults)
    std::cerr << f.file << ": " << f.key << ": " << f.what << "\n";
  const std::filesystem::path out_path = root / "docs/quest-samples.md";
  std::ofstream out(out_path, std::ios::binary);
  out << t::samples_markdown(real.quest);
  // A failed open leaves the stream failed, so this check covers that too.
  if (!out) {
    std::cerr << "quest_samples: cannot write " << out_path << "\n";
    return 1;
  }
  std::cout << out_path.string() << "\n";
  return real.faults.empty() ? 0 : 1;
}
