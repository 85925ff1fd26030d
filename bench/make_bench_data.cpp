// Writes the road benchmarks' data to a directory, for timing whole
// dadezu-report runs against `wc -l` of the same month file:
//
//   make_bench_data DIR [RECORDS]    (default 1,000,000 records)
//
// DIR receives the three settings files (with DIR as the stored data
// directory) and m1312.wrk.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/large_month.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_bench_data DIR [RECORDS]\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  const int records = argc == 3 ? std::atoi(argv[2]) : 1000000;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  dz::test::FixtureBuilder fb;
  dz::bench::AddWorkers(fb);
  fb.SetStoredDataDir(out);
  fb.WriteSettings();
  dz::bench::AppendLargeMonth(fb, records);
  for (const auto& entry : std::filesystem::directory_iterator(fb.Dir()))
    std::filesystem::copy_file(entry.path(), out / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  std::printf("%s\n", out.c_str());
  return 0;
}
