// The whole-process bench behind scripts/bench: starts the game and the bare SDL floor
// in turn (interleaved, the order rotating each round), times exec to the first presented
// frame, reads peak and private resident memory and the CPU used over an idle stretch from
// /proc, runs the in-process Google Benchmarks, and prints one table with the goals.
// Linux only (fork, exec, /proc). Reads the game's content to find the heaviest node.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/loader.h"
#include "heaviest_node.h"
#include "screens/story_presentation.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Settings {
  fs::path game;         // the tambrik binary (its data beside it)
  fs::path floor;        // sdl_floor
  fs::path font;         // the floor's PT Serif
  fs::path frame_bench;  // Google Benchmark binaries
  fs::path render_bench;
  fs::path work;    // storage folders, scripts, logs
  fs::path record;  // a Markdown file whose bench section gets the table; empty: none
  int runs = 5;
  double settle = 3;  // seconds between the first frame and the idle stretch
  double idle = 10;
  int repetitions = 5;  // of each Google Benchmark
};

struct Sample {
  double startup = NAN;      // seconds, exec to first presented frame
  double peak_mb = NAN;      // VmHWM
  double private_mb = NAN;   // Private_Clean + Private_Dirty
  double dirty_mb = NAN;     // Private_Dirty alone: what no other process could ever share
  double cpu_percent = NAN;  // of one core, over the idle stretch: utime + stime
  double run_percent = NAN;  // the same from the scheduler's run time, to the nanosecond
};

// --- /proc ---

std::optional<long> status_kb(pid_t pid, const std::string& file, const std::vector<std::string>& keys) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  if (!in) return std::nullopt;
  long total = 0;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    for (const std::string& key : keys) {
      if (line.rfind(key + ":", 0) == 0) {
        total += std::atol(line.c_str() + key.size() + 1);
        found = true;
      }
    }
  }
  if (!found) return std::nullopt;
  return total;
}

// utime + stime of every thread, in seconds.
std::optional<double> cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');  // the name may hold spaces
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 2));
  std::vector<std::string> f;
  for (std::string x; fields >> x;) f.push_back(x);
  if (f.size() < 13) return std::nullopt;
  // Fields 14 and 15 of the line; the state (field 3) is the first after the name.
  const double ticks = std::stod(f[11]) + std::stod(f[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The scheduler's run time of every thread, in seconds: exact, where utime and stime are
// counted in whole clock ticks.
std::optional<double> run_seconds(pid_t pid) {
  std::error_code error;
  double total = 0;
  bool found = false;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    long long ns = 0;
    if (in >> ns) {
      total += static_cast<double>(ns) / 1e9;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  return total;
}

// --- one run of one program ---

long long steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::optional<long long> first_frame_mark(const fs::path& log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("first-frame ", 0) == 0) return std::atoll(line.c_str() + 12);
  }
  return std::nullopt;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(50ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

Sample run_once(const std::vector<std::string>& args, const fs::path& log, const Settings& s) {
  Sample sample;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The X server may still be taking down the last program's window; a start-up timed
  // meanwhile shares the server with that work, and whichever program runs next pays it.
  std::this_thread::sleep_for(200ms);
  // Emptied here, not in the child: a mark left by an earlier run must never be read.
  const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err < 0) return sample;
  const long long started = steady_ns();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(err);
  if (pid < 0) return sample;
  // The program writes its own time of the first present; the log is only how it reaches us.
  std::optional<long long> mark;
  const Clock::time_point give_up = Clock::now() + 60s;
  while (!(mark = first_frame_mark(log)) && Clock::now() < give_up) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::cerr << "bench: " << args[0] << " ended before its first frame; its log: " << log << '\n';
      return sample;
    }
    std::this_thread::sleep_for(2ms);
  }
  if (!mark) {
    std::cerr << "bench: no first frame from " << args[0] << " within a minute; its log: " << log << '\n';
    stop(pid);
    return sample;
  }
  sample.startup = static_cast<double>(*mark - started) / 1e9;

  std::this_thread::sleep_for(std::chrono::duration<double>(s.settle));
  const Clock::time_point from = Clock::now();
  const std::optional<double> cpu_from = cpu_seconds(pid);
  const std::optional<double> run_from = run_seconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(s.idle));
  if (waitpid(pid, nullptr, WNOHANG) == pid) {
    std::cerr << "bench: " << args[0] << " ended while it was measured; its log: " << log << '\n';
    return sample;
  }
  const std::optional<double> cpu_to = cpu_seconds(pid);
  const std::optional<double> run_to = run_seconds(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - from).count();
  if (cpu_from && cpu_to) sample.cpu_percent = (*cpu_to - *cpu_from) / wall * 100.0;
  if (run_from && run_to) sample.run_percent = (*run_to - *run_from) / wall * 100.0;
  if (auto hwm = status_kb(pid, "status", {"VmHWM"})) sample.peak_mb = static_cast<double>(*hwm) / 1024.0;
  if (auto priv = status_kb(pid, "smaps_rollup", {"Private_Clean", "Private_Dirty"}))
    sample.private_mb = static_cast<double>(*priv) / 1024.0;
  if (auto dirty = status_kb(pid, "smaps_rollup", {"Private_Dirty"}))
    sample.dirty_mb = static_cast<double>(*dirty) / 1024.0;
  stop(pid);
  return sample;
}

// --- the programs ---

struct Program {
  std::string name;
  std::function<std::vector<std::string>(int run)> args;  // prepares whatever the run needs
  std::vector<Sample> samples = {};
};

// Where the rasters an earlier launch kept are copied from.
fs::path kept_art(const Settings& s) { return s.work / "kept-art"; }

// A storage folder where the language was chosen long ago: the game opens on the menu.
// Unless it is the game's first launch, it finds the pictures an earlier one kept.
fs::path fresh_storage(const Settings& s, const std::string& name, int run, bool first_launch = false) {
  const fs::path folder = s.work / (name + "-" + std::to_string(run));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "game") << "[data]\nlung=1\n";
  if (!first_launch && fs::exists(kept_art(s))) fs::copy(kept_art(s), folder / "cache");
  return folder;
}

double median(std::vector<double> v) {
  std::erase_if(v, [](double x) { return std::isnan(x); });
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double median_of(const Program& p, double Sample::*field) {
  std::vector<double> v;
  for (const Sample& s : p.samples) v.push_back(s.*field);
  return median(v);
}

// --- Google Benchmark's JSON, read line by line: its entries are flat objects ---

using Figures = std::map<std::string, std::map<std::string, std::string>>;  // name -> key -> value

// `env` goes before the command, as the shell reads it.
Figures run_benchmark(const std::string& env, const fs::path& binary, const Settings& s,
                      const fs::path& out) {
  const std::string command = env + binary.string() + " --benchmark_format=json --benchmark_repetitions=" +
                              std::to_string(s.repetitions) + " --benchmark_report_aggregates_only=true > " +
                              out.string() + " 2>" + (out.string() + ".log");
  if (std::system(command.c_str()) != 0)
    std::cerr << "bench: " << binary << " failed; see " << out << ".log\n";
  Figures figures;
  std::ifstream in(out);
  std::string current;
  for (std::string line; std::getline(in, line);) {
    const std::size_t q1 = line.find('"');
    const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    const std::size_t colon = q2 == std::string::npos ? q2 : line.find(':', q2);
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(q1 + 1, q2 - q1 - 1);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \""));
    while (!value.empty() && (value.back() == ',' || value.back() == '"' || value.back() == ' '))
      value.pop_back();
    if (key == "name") current = value;
    if (!current.empty()) figures[current][key] = value;
  }
  return figures;
}

// A benchmark's median over the repetitions, or its one run when there was only one.
const std::map<std::string, std::string>* entry(const Figures& f, const std::string& name) {
  auto it = f.find(name + "_median");
  if (it == f.end()) it = f.find(name);
  return it == f.end() ? nullptr : &it->second;
}

// CPU time of a benchmark's median in microseconds; NAN when it did not run.
double micros(const Figures& f, const std::string& name) {
  const auto* e = entry(f, name);
  if (!e || !e->contains("cpu_time")) return NAN;
  double t = std::stod(e->at("cpu_time"));
  const std::string unit = e->contains("time_unit") ? e->at("time_unit") : "ns";
  if (unit == "ns") t /= 1000;
  if (unit == "ms") t *= 1000;
  if (unit == "s") t *= 1e6;
  return t;
}

std::string counter(const Figures& f, const std::string& name, const std::string& key) {
  const auto* e = entry(f, name);
  if (!e || !e->contains(key)) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::stod(e->at(key)));
  return buf;
}

std::string label(const Figures& f, const std::string& name) {
  const auto* e = entry(f, name);
  return e && e->contains("label") ? e->at("label") : "";
}

std::string fmt(double v, const char* format) {
  if (std::isnan(v)) return "n/a";
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string verdict(double value, double limit, bool below = true) {
  if (std::isnan(value) || std::isnan(limit)) return "not measured";
  return (below ? value <= limit : value >= limit) ? "met" : "**not met**";
}

std::string machine() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

int usage() {
  std::cerr << "usage: bench_driver --game BIN --floor BIN --font TTF --frame-bench BIN --render-bench BIN "
               "--work DIR [--runs N] [--idle S] [--settle S] [--repetitions N] [--record FILE.md]\n";
  return 2;
}

// Replaces what lies between the bench markers of `file` with `table`.
bool record_table(const fs::path& file, const std::string& table) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string begin = "<!-- bench:begin -->";
  const std::string end = "<!-- bench:end -->";
  const std::size_t b = text.find(begin);
  const std::size_t e = text.find(end);
  if (b == std::string::npos || e == std::string::npos || e < b) {
    std::cerr << "bench: " << file << " has no " << begin << " ... " << end << " section\n";
    return false;
  }
  text = text.substr(0, b + begin.size()) + "\n" + table + text.substr(e);
  std::ofstream(file) << text;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    try {
      if (a == "--game")
        s.game = v;
      else if (a == "--floor")
        s.floor = v;
      else if (a == "--font")
        s.font = v;
      else if (a == "--frame-bench")
        s.frame_bench = v;
      else if (a == "--render-bench")
        s.render_bench = v;
      else if (a == "--work")
        s.work = v;
      else if (a == "--record")
        s.record = v;
      else if (a == "--runs")
        s.runs = std::max(1, std::stoi(v));
      else if (a == "--idle")
        s.idle = std::max(1.0, std::stod(v));
      else if (a == "--settle")
        s.settle = std::max(0.0, std::stod(v));
      else if (a == "--repetitions")
        s.repetitions = std::max(1, std::stoi(v));
      else
        return usage();
    } catch (const std::exception&) {
      std::cerr << "bench: " << a << " needs a number, not " << v << '\n';
      return 2;
    }
  }
  if (s.game.empty() || s.floor.empty() || s.font.empty() || s.frame_bench.empty() ||
      s.render_bench.empty() || s.work.empty())
    return usage();
  fs::create_directories(s.work);

  // The heaviest node of the Russian story (the language the bench's storage chose) and the
  // answers that lead there, as a script that then waits far longer than the bench looks.
  const fs::path content_dir = s.game.parent_path() / "content";
  tambrik::content::LoadResult loaded =
      tambrik::content::load_content(content_dir, tambrik::screens::story_shapes());
  if (!loaded.faults.empty()) {
    std::cerr << "bench: the content in " << content_dir << " does not load: " << loaded.faults.front().line()
              << '\n';
    return 1;
  }
  const std::string heaviest = tambrik::bench::heaviest_node(loaded.content.ru);
  const std::vector<int> answers = tambrik::bench::answers_to(heaviest);
  const fs::path script = s.work / "heaviest.script";
  {
    std::ofstream out(script);
    out << "tap start\n";
    for (int k : answers) out << "tap button" << k << "\n";
    out << "wait 10000000\n";  // two days at 60 frames a second
  }

  setenv("TAMBRIK_BENCH_FIRST_FRAME", "1", 1);
  {
    // One launch on the menu and the heaviest node, whose kept pictures every later round finds.
    Settings brief = s;
    brief.settle = 1;
    brief.idle = 0.2;
    const fs::path storage = fresh_storage(s, "warm-up", 0, true);
    std::cerr << "bench: a first launch, to keep its pictures\n";
    run_once({s.game.string(), "--storage", storage.string(), "--script", script.string()},
             s.work / "log-warm-up", brief);
    fs::remove_all(kept_art(s));
    fs::copy(storage / "cache", kept_art(s));
  }
  std::vector<Program> programs{
      {"Tambrik, menu",
       [&](int run) {
         return std::vector<std::string>{s.game.string(), "--storage",
                                         fresh_storage(s, "menu", run).string()};
       }},
      {"Tambrik, story " + heaviest,
       [&](int run) {
         return std::vector<std::string>{s.game.string(), "--storage",
                                         fresh_storage(s, "story", run).string(), "--script",
                                         script.string()};
       }},
      {"Tambrik, menu, first launch",
       [&](int run) {
         return std::vector<std::string>{s.game.string(), "--storage",
                                         fresh_storage(s, "first", run, true).string()};
       }},
      {"floor, 60 fps",
       [&](int) {
         return std::vector<std::string>{s.floor.string(), s.font.string()};
       }},
      {"floor, on change",
       [&](int) {
         return std::vector<std::string>{s.floor.string(), s.font.string(), "--on-change"};
       }},
  };
  for (int run = 0; run < s.runs; ++run) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Program& p = programs[(i + static_cast<std::size_t>(run)) % programs.size()];
      std::cerr << "bench: round " << run + 1 << "/" << s.runs << ": " << p.name << '\n';
      const fs::path log =
          s.work / ("log-" + std::to_string(run) + "-" + std::to_string(&p - programs.data()));
      p.samples.push_back(run_once(p.args(run), log, s));
    }
  }

  std::cerr << "bench: in-process figures (Google Benchmark, " << s.repetitions << " repetitions each)\n";
  const Figures frames = run_benchmark("", s.frame_bench, s, s.work / "frame_bench.json");
  // Rendering is timed without a display server, whose copy of every presented frame would
  // land in the figures at random; the floor's frame is timed the same way beside it.
  const Figures render =
      run_benchmark("SDL_VIDEODRIVER=dummy ", s.render_bench, s, s.work / "render_bench.json");

  const Program& menu = programs[0];
  const Program& story = programs[1];
  const Program& first = programs[2];
  const Program& floor = programs[3];
  const Program& floor_change = programs[4];
  auto cell = [](const Program& p, double Sample::*field, const char* format) {
    return fmt(median_of(p, field), format);
  };

  std::ostringstream t;
  t << "Machine: " << machine() << ", " << std::thread::hardware_concurrency() << " logical cores; display: "
    << (std::getenv("DISPLAY") ? std::string("X server ") + std::getenv("DISPLAY") : std::string("none"))
    << ", SDL_VIDEODRIVER=" << (std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "(default)")
    << ", SDL_RENDER_DRIVER="
    << (std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "(default)")
    << ", SDL_AUDIODRIVER=" << (std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "(default)")
    << ".\nWhole-process figures: medians of " << s.runs << " interleaved rounds; CPU over " << s.idle
    << " s, starting " << s.settle << " s after the first frame, from utime + stime (in brackets: the "
    << "scheduler's run time, exact where utime and stime count whole clock ticks). Heaviest story node: "
    << heaviest << " (answers ";
  for (std::size_t i = 0; i < answers.size(); ++i) t << (i ? ", " : "") << answers[i];
  t << " from 1a).\n\n";
  t << "| measure | Tambrik | floor, 60 fps | floor, on change | goal | |\n|---|---:|---:|---:|---|---|\n";
  const double startup = median_of(menu, &Sample::startup);
  const double floor_startup = median_of(floor, &Sample::startup);
  // To a tenth of a millisecond: the floor's start-up is some 25 ms, and 1.15 times it 4 ms more.
  t << "| exec to first presented frame (menu), s | " << fmt(startup, "%.4f") << " | "
    << cell(floor, &Sample::startup, "%.4f") << " | " << cell(floor_change, &Sample::startup, "%.4f")
    << " | within 1.15x the floor's: " << fmt(floor_startup * 1.15, "%.4f") << " | "
    << verdict(startup, floor_startup * 1.15) << " |\n";
  const double first_startup = median_of(first, &Sample::startup);
  t << "| exec to first presented frame (menu), the game's first launch: no pictures kept yet, s | "
    << fmt(first_startup, "%.4f") << " | | | within 1.3x the floor's: " << fmt(floor_startup * 1.3, "%.4f")
    << " | " << verdict(first_startup, floor_startup * 1.3) << " |\n";
  const double peak = median_of(menu, &Sample::peak_mb);
  const double floor_peak = median_of(floor, &Sample::peak_mb);
  t << "| peak resident memory on the menu (VmHWM), MB | " << fmt(peak, "%.1f") << " | "
    << cell(floor, &Sample::peak_mb, "%.1f") << " | " << cell(floor_change, &Sample::peak_mb, "%.1f")
    << " | floor + 16: " << fmt(floor_peak + 16, "%.1f") << " | " << verdict(peak, floor_peak + 16) << " |\n";
  const double priv = median_of(menu, &Sample::private_mb);
  auto private_cell = [&](const Program& p) {
    return cell(p, &Sample::private_mb, "%.1f") + " (" + cell(p, &Sample::dirty_mb, "%.1f") + ")";
  };
  t << "| private resident memory on the menu (in brackets: dirty), MB | " << private_cell(menu) << " | "
    << private_cell(floor) << " | " << private_cell(floor_change) << " | under 15 | " << verdict(priv, 15)
    << " |\n";
  // utime + stime, and in brackets the scheduler's exact run time.
  auto cpu = [&](const Program& p) {
    return cell(p, &Sample::cpu_percent, "%.2f") + " (" + cell(p, &Sample::run_percent, "%.2f") + ")";
  };
  const double idle_menu = median_of(menu, &Sample::cpu_percent);
  t << "| CPU idle on the menu (static), % of a core | " << cpu(menu) << " | " << cpu(floor) << " | "
    << cpu(floor_change) << " | under 0.5 | " << verdict(idle_menu, 0.5) << " |\n";
  const double idle_story = median_of(story, &Sample::cpu_percent);
  const double floor_cpu = median_of(floor, &Sample::cpu_percent);
  t << "| CPU idle on story node " << heaviest << " (animated backdrop), % of a core | " << cpu(story)
    << " | " << cpu(floor) << " | | within the 60 fps floor's | " << verdict(idle_story, floor_cpu) << " |\n";
  t << "| peak resident memory on story node " << heaviest << ", MB | "
    << cell(story, &Sample::peak_mb, "%.1f") << " | | | | |\n";
  t << "| peak resident memory on the menu, the game's first launch, MB | "
    << cell(first, &Sample::peak_mb, "%.1f") << " | | | | |\n";

  t << "\nIn-process figures: Google Benchmark, CPU time of the median of " << s.repetitions
    << " repetitions; \"allocs\" counts operator new per frame. Rendering at 450 x 800 with the software "
    << "renderer and SDL's dummy video driver (no display server), every texture already made.\n\n";
  t << "| one frame | Tambrik, us | allocs | floor, us | goal | |\n|---|---:|---:|---:|---|---|\n";
  auto logic_row = [&](const std::string& what, const std::string& name, double limit) {
    const double us = micros(frames, name);
    const std::string where = label(frames, name);
    t << "| " << what << (where.empty() ? "" : " (" + where + ")") << " | " << fmt(us, "%.2f") << " | "
      << counter(frames, name, "allocs") << " | | "
      << (std::isnan(limit) ? std::string("no allocation")
                            : "under " + fmt(limit, "%.0f") + " us, no allocation")
      << " | "
      << (std::isnan(limit)
              ? (counter(frames, name, "allocs") == "0" ? "met" : "**not met**")
              : (verdict(us, limit) == "met" && counter(frames, name, "allocs") == "0" ? "met"
                                                                                       : "**not met**"))
      << " |\n";
  };
  logic_row("logic + draw list, menu", "BM_MenuFrame/rus:1", NAN);
  logic_row("logic + draw list, heaviest story node, Russian", "BM_HeaviestStoryFrame/rus:1", 50);
  logic_row("logic + draw list, heaviest story node, English", "BM_HeaviestStoryFrame/rus:0", 50);
  logic_row("logic + draw list, longest narration with the call", "BM_CallStoryFrame", 50);
  logic_row("logic + draw list, gallery page 1, all 33 found", "BM_GalleryFrame/page:1", NAN);
  logic_row("logic + draw list, gallery page 2, all 33 found", "BM_GalleryFrame/page:2", NAN);
  const double floor_render = micros(render, "BM_FloorFrame");
  auto render_row = [&](const std::string& what, const std::string& name, bool goal) {
    const double us = micros(render, name);
    const std::string where = label(render, name);
    t << "| " << what << (where.empty() ? "" : " (" + where + ")") << " | " << fmt(us, "%.1f") << " | | "
      << fmt(floor_render, "%.1f") << " | "
      << (goal ? "within 1.2x the floor's: " + fmt(floor_render * 1.2, "%.1f") + " us | " +
                     verdict(us, floor_render * 1.2)
               : std::string(" | "))
      << " |\n";
  };
  render_row("render and present, menu changed", "BM_RenderChangedFrame/menu", true);
  render_row("render and present, story node changed (backdrop's next frame)", "BM_RenderChangedFrame/story",
             true);
  render_row("present an unchanged frame (skipped)", "BM_PresentUnchangedFrame", false);
  render_row("idle menu frame of the window loop but its sleep: events, logic, present", "BM_IdleMenuFrame",
             false);
  render_row("render a node's new narration (laid out once)", "BM_RenderNewParagraph", false);

  std::cout << t.str();
  if (!s.record.empty() && !record_table(s.record, t.str())) return 1;
  return 0;
}
