/*
 * Backs the fuzz targets with a FileAccess that keeps each file as a string in a map keyed by path
 * text, and with one fixed set of settings. OpenRead hands out a MemoryFile over its own copy of
 * the contents, so later appends or overwrites never reach a file already open. BuildSettings
 * writes four workers through SettingsWriter, then runs the repair, card map, wage-mode and
 * agreement steps in that order.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cstring>

#include "store/settings_writer.h"

namespace dz::fuzz {

namespace {

class MemoryFile : public ReadableFile {
 public:
  explicit MemoryFile(std::string data) : data_(std::move(data)) {}
  int64_t Size() override { return int64_t(data_.size()); }
  bool Seek(int64_t position) override {
    if (position < 0) return false;
    // Positions past the end are accepted; Read then returns 0 from there.
    at_ = position;
    return true;
  }
  int64_t Tell() override { return at_; }
  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0 || at_ >= int64_t(data_.size())) return 0;
    // Reads stop at the end: with 10 bytes and at_ at 8, a request for 5 copies 2.
    int64_t n = std::min<int64_t>(count, int64_t(data_.size()) - at_);
    std::memcpy(buffer, data_.data() + at_, size_t(n));
    at_ += n;
    return n;
  }

 private:
  std::string data_;
  int64_t at_ = 0;
};

}  // namespace

std::unique_ptr<ReadableFile> MemoryFiles::OpenRead(const std::filesystem::path& path) {
  auto it = files.find(path.string());
  if (it == files.end()) return nullptr;
  return std::make_unique<MemoryFile>(it->second);
}

int64_t MemoryFiles::SizeOf(const std::filesystem::path& path) {
  auto it = files.find(path.string());
  return it == files.end() ? 0 : int64_t(it->second.size());
}

AppendResult MemoryFiles::Append(const std::filesystem::path& path, std::string_view bytes, std::string*) {
  std::string& f = files[path.string()];
  // The reported offset is where the appended bytes begin, the size before the append; a path not
  // yet present is created empty and starts at 0.
  AppendResult r{true, int64_t(f.size())};
  f.append(bytes);
  return r;
}

bool MemoryFiles::Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) {
  auto it = files.find(path.string());
  // Only bytes already present may be replaced: a 10-byte file takes 4 bytes at position 6 but not
  // at 7.
  if (it == files.end() || position < 0 || position + int64_t(bytes.size()) > int64_t(it->second.size())) return false;
  it->second.replace(size_t(position), bytes.size(), bytes);
  return true;
}

void BuildSettings(Settings& settings, const std::filesystem::path& dataDir) {
  settings.FillDefaults();
  settings.settingsDir = dataDir;
  SettingsWriter w(settings);
  w.Worker(1).Active().Name("first").Card1("7").Password("1").HourlyWage(455000);
  w.Worker(2).Active().Name("second").Card1("8").Password("2").Start("100413").Agreement(2);
  w.Worker(3).Status('0').Name("gone").Card1("9");
  w.Worker(4).Active().Name("fourth").Card1("1234").Card2("77");
  w.StoredDataDir(dataDir.string());
  settings.RepairSettings();
  settings.BuildCardMap();
  settings.NormaliseWageModes();
  settings.MergeAgreements();
}

}  // namespace dz::fuzz
