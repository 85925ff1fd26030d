// Times whole dadezu-report processes against the tools that read the same
// month file, all in one run and interleaved round by round, so a busy
// machine slows them alike:
//
//   whole_process DIR DADEZU_REPORT [ROUNDS] [OTHER_DADEZU_REPORT ...]
//
// DIR is a directory written by make_bench_data (its month file m1312.wrk).
// Each round runs `wc -l` and `cat` of the month file, `dadezu-report --help`
// (the cost of starting the program), the summary of every worker and the
// month of worker 17, for each dadezu-report given. Prints the medians of
// wall and CPU time (user + system), each as a ratio to `wc -l`, and the
// peak resident memory of each command (which includes what the timing
// program itself had mapped when it started the command: see the `true`
// line).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Command {
  Command(std::string n, std::vector<std::string> a) : name(std::move(n)), argv(std::move(a)) {}
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> wallMs, cpuMs;
  long peakKb = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

bool RunOnce(Command& c, int devNull) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, devNull, 1);
  posix_spawn_file_actions_adddup2(&actions, devNull, 2);
  std::vector<char*> args;
  for (std::string& a : c.argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  const auto end = std::chrono::steady_clock::now();
  c.wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
  c.cpuMs.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
  c.peakKb = std::max(c.peakKb, usage.ru_maxrss);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: whole_process DIR DADEZU_REPORT [ROUNDS] [OTHER_DADEZU_REPORT ...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string file = (std::filesystem::path(dir) / "m1312.wrk").string();
  if (!std::filesystem::is_regular_file(file)) {
    std::fprintf(stderr, "%s: no month file (write it with make_bench_data)\n", file.c_str());
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
  std::vector<std::string> programs{argv[2]};
  for (int i = 4; i < argc; ++i) programs.emplace_back(argv[i]);

  std::vector<Command> commands;
  commands.push_back(Command("wc -l", {"wc", "-l", file}));
  commands.push_back(Command("cat (read())", {"cat", file}));
  commands.push_back(Command("true", {"true"}));
  for (size_t p = 0; p < programs.size(); ++p) {
    const std::string& bin = programs[p];
    const std::string tag = programs.size() > 1 ? " [" + std::to_string(p + 1) + "]" : "";
    commands.push_back(Command("--help" + tag, {bin, "--help"}));
    commands.push_back(Command("summary" + tag, {bin, "summary", "--data", dir, "--month", "12/2013", "--today",
                                                 "20/12/13", "--format", "csv"}));
    commands.push_back(Command("month 17" + tag, {bin, "month", "--data", dir, "--worker", "17", "--month", "12/2013",
                                                  "--today", "20/12/13"}));
  }

  const int devNull = open("/dev/null", O_WRONLY);
  for (int r = 0; r < rounds; ++r)
    for (Command& c : commands)
      if (!RunOnce(c, devNull)) return 1;

  const double wcWall = Median(commands[0].wallMs), wcCpu = Median(commands[0].cpuMs);
  std::printf("%s: %d rounds\n", file.c_str(), rounds);
  for (size_t p = 0; p < programs.size() && programs.size() > 1; ++p)
    std::printf("[%zu] %s\n", p + 1, programs[p].c_str());
  std::printf("%-16s %9s %7s %9s %7s %10s\n", "command", "wall ms", "x wc", "cpu ms", "x wc", "peak MB");
  for (const Command& c : commands) {
    const double w = Median(c.wallMs), u = Median(c.cpuMs);
    std::printf("%-16s %9.2f %7.2f %9.2f %7.2f %10.1f\n", c.name.c_str(), w, w / wcWall, u, u / wcCpu,
                double(c.peakKb) / 1024.0);
  }
  return 0;
}
