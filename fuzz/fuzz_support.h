// Shared by the fuzz targets: a small in-memory file layer, settings with a
// few workers built once, and a check that stops the run with a message
// when an invariant does not hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "store/file_access.h"
#include "store/settings.h"

namespace dz::fuzz {

// Stops the run: libFuzzer saves the input that did it.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
  std::abort();
}
#define DZ_FUZZ_CHECK(cond, detail) \
  do {                              \
    if (!(cond)) ::dz::fuzz::Fail(#cond, detail); \
  } while (0)

// Files held in memory: reads of what was put there, nothing else.
class MemoryFiles : public FileAccess {
 public:
  std::map<std::string, std::string> files;

  std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) override;
  int64_t SizeOf(const std::filesystem::path& path) override;
  bool Exists(const std::filesystem::path& path) override { return files.count(path.string()) != 0; }
  AppendResult Append(const std::filesystem::path& path, std::string_view bytes, std::string* error) override;
  bool Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) override;
  bool Remove(const std::filesystem::path& path) override { return files.erase(path.string()) != 0; }
};

// Settings with workers 1 (card 7), 2 (card 8, employed from 10/04/13), 3
// (card 9, cancelled) and 4 (card 1234), as a load from files leaves them;
// the stored data directory is `dataDir`.
void BuildSettings(Settings& settings, const std::filesystem::path& dataDir);

}  // namespace dz::fuzz
