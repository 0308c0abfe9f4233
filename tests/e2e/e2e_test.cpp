// End-to-end: runs the real `tambrik --headless --script` on a fresh storage folder
// for every case folder under cases/, and checks its output and the record files.
//
// A case folder holds `script` (and optionally `script2`, `script3` ... run one after
// another on the same storage, as later launches), an `expect` file for each run
// (`expect`, `expect2` ...), an optional `args` (extra options, one line; `args2` ... for a
// later run that needs others) and an
// optional `storage/` folder copied in before the first run. Lines of an expect file:
//   > TEXT          the next output line containing TEXT comes after the previous match
//   & TEXT          the line of the previous match also contains TEXT
//   = TEXT          the line right after the previous match contains TEXT (and becomes the match)
//   ! TEXT          no output line of this run contains TEXT
//   file NAME has TEXT    the record file NAME contains TEXT after the run
//   nofile NAME     the record file NAME does not exist after the run
//   status N        the run exits with status N (0 when not given)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

fs::path cases_folder() { return fs::path(TAMBRIK_SOURCE_DIR) / "tests" / "e2e" / "cases"; }

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  std::vector<std::string> lines;
  int status = -1;
};

RunResult run(const std::string& command) {
  RunResult r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::string current;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) {
    current += buf.data();
    if (!current.empty() && current.back() == '\n') {
      current.pop_back();
      r.lines.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) r.lines.push_back(current);
  const int raw = ::pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void check_run(const fs::path& case_dir, const fs::path& storage, const std::string& suffix) {
  const fs::path script = case_dir / ("script" + suffix);
  std::string args;
  const fs::path args_file =
      fs::exists(case_dir / ("args" + suffix)) ? case_dir / ("args" + suffix) : case_dir / "args";
  if (fs::exists(args_file)) {
    args = read_file(args_file);
    while (!args.empty() && (args.back() == '\n' || args.back() == '\r')) args.pop_back();
  }
  const std::string command = shell_quote(TAMBRIK_BINARY) + " --headless --storage " +
                              shell_quote(storage.string()) + " --script " + shell_quote(script.string()) +
                              " " + args + " 2>&1";
  const RunResult result = run(command);
  std::string all;
  for (const auto& l : result.lines) all += l + "\n";
  SCOPED_TRACE("output of " + script.filename().string() + ":\n" + all.substr(0, 20000));

  std::ifstream expect(case_dir / ("expect" + suffix));
  ASSERT_TRUE(expect) << "missing expect" << suffix;
  std::size_t next = 0;
  int status = 0;
  for (std::string line; std::getline(expect, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("> ", 0) == 0) {
      const std::string want = line.substr(2);
      std::size_t i = next;
      while (i < result.lines.size() && result.lines[i].find(want) == std::string::npos) ++i;
      EXPECT_LT(i, result.lines.size()) << "expected, after line " << next << ": " << want;
      next = i < result.lines.size() ? i + 1 : next;
    } else if (line.rfind("& ", 0) == 0) {
      const std::string want = line.substr(2);
      ASSERT_GT(next, 0u) << "'&' needs a '>' before it";
      EXPECT_NE(result.lines[next - 1].find(want), std::string::npos)
          << "expected on line " << next << ": " << want;
    } else if (line.rfind("= ", 0) == 0) {
      const std::string want = line.substr(2);
      ASSERT_GT(next, 0u) << "'=' needs a '>' before it";
      ASSERT_LT(next, result.lines.size()) << "expected a line after line " << next << ": " << want;
      EXPECT_NE(result.lines[next].find(want), std::string::npos)
          << "expected right after line " << next << ": " << want << "\ngot: " << result.lines[next];
      ++next;
    } else if (line.rfind("! ", 0) == 0) {
      const std::string banned = line.substr(2);
      for (const auto& l : result.lines) EXPECT_EQ(l.find(banned), std::string::npos) << "unexpected: " << l;
    } else if (line.rfind("file ", 0) == 0) {
      const std::size_t has = line.find(" has ");
      ASSERT_NE(has, std::string::npos) << line;
      const fs::path file = storage / line.substr(5, has - 5);
      const std::string want = line.substr(has + 5);
      EXPECT_NE(read_file(file).find(want), std::string::npos) << file << " lacks " << want << ":\n"
                                                               << read_file(file);
    } else if (line.rfind("nofile ", 0) == 0) {
      EXPECT_FALSE(fs::exists(storage / line.substr(7))) << line;
    } else if (line.rfind("status ", 0) == 0) {
      status = std::stoi(line.substr(7));
    } else {
      ADD_FAILURE() << "bad expect line: " << line;
    }
  }
  EXPECT_EQ(result.status, status);
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, Case) {
  const fs::path case_dir = cases_folder() / GetParam();
  const fs::path storage =
      fs::temp_directory_path() / ("tambrik-e2e-" + GetParam() + "-" + std::to_string(::getpid()));
  fs::remove_all(storage);
  fs::create_directories(storage);
  if (fs::exists(case_dir / "storage")) {
    fs::copy(case_dir / "storage", storage,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  check_run(case_dir, storage, "");
  for (int i = 2; fs::exists(case_dir / ("script" + std::to_string(i))); ++i) {
    check_run(case_dir, storage, std::to_string(i));
  }
  fs::remove_all(storage);
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cases_folder())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, EndToEnd, ::testing::ValuesIn(case_names()),
                         [](const auto& param_info) { return param_info.param; });

// Scripts that are not what a script should be: each ends with status 3 and one line
// that says why, with control bytes escaped rather than sent raw to the terminal.
TEST(HostileScript, EndsWithStatus3AndAPrintableReason) {
  const fs::path dir = fs::temp_directory_path() / ("tambrik-hostile-script-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "storage");
  std::ofstream(dir / "storage" / "game") << "[data]\nlung=1\n";
  struct Case {
    const char* name;
    std::string script;  // the file's bytes; empty: --script names a folder
    std::string said;
  };
  const Case cases[] = {
      {"a folder", "", "tambrik: cannot read the script " + (dir / "storage").string() + ": it is a folder"},
      {"one endless line", std::string(1 << 20, 'w'), "line 1: longer than 65536 bytes"},
      {"control bytes in a command", std::string("wait 1\n\x1b[2Jquit\n"),
       "line 2: unknown command '\\x1b[2Jquit'"},
      {"NUL in a name", std::string("tap st\0art\n", 11),
       "line 1: no object named 'st\\x00art' on screen 'menu'"},
      {"a screenshot without a window", "wait 1\nscreenshot shot.png\n",
       "line 2: screenshot needs the window (run without --headless)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path script = dir / "storage";
    if (!c.script.empty()) {
      script = dir / "script";
      std::ofstream(script, std::ios::binary) << c.script;
    }
    const RunResult result =
        run(shell_quote(TAMBRIK_BINARY) + " --headless --storage " + shell_quote((dir / "storage").string()) +
            " --script " + shell_quote(script.string()) + " 2>&1 >/dev/null");
    EXPECT_EQ(result.status, 3);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0], c.said);
  }
  fs::remove_all(dir);
}

}  // namespace
