// A FileAccess for tests of the records the index keeps in memory: it passes
// everything on to another FileAccess (the real files by default), counts
// the reads of opened files, and decides how far the stamps of opened files
// can be trusted:
//
//   StampMode::AsIs     the stamps of the layer below (a file written a
//                       moment ago is not trusted)
//   StampMode::Settled  the stamps below, trusted: a file system whose
//                       times move with every change (the tests move the
//                       modification time of a file they change)
//   StampMode::Frozen   trusted stamps whose times never move, the first
//                       ones seen of each file: a file system that does
//                       not tell changes of the same size
//
// Stamps of opened files and of looks at a name go through the same mode.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "store/file_access.h"

namespace dz::test {

enum class StampMode { AsIs, Settled, Frozen };

class StampFileAccess : public FileAccess {
 public:
  explicit StampFileAccess(StampMode mode, FileAccess& inner = DefaultFileAccess()) : mode_(mode), inner_(inner) {}

  // Read() calls of opened files and the bytes they returned.
  int reads = 0;
  int64_t bytesRead = 0;
  // OpenRead() calls that opened a file.
  int opens = 0;

  std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) override;
  int64_t SizeOf(const std::filesystem::path& path) override { return inner_.SizeOf(path); }
  bool Exists(const std::filesystem::path& path) override { return inner_.Exists(path); }
  FileStatus Status(const std::filesystem::path& path) override { return inner_.Status(path); }
  // The look of the layer below, with the stamp as the mode has it.
  FileLook Look(const std::filesystem::path& path) override;
  // Directories keep the stamps of the layer below, trusted in the modes
  // Settled and Frozen (directory times move with every name made or
  // removed on every file system the tests run on).
  DirectoryLook LookDirectory(const std::filesystem::path& dir) override;
  // Look() calls that reached this layer.
  int looks = 0;
  AppendResult Append(const std::filesystem::path& path, std::string_view bytes, std::string* error) override {
    return inner_.Append(path, bytes, error);
  }
  bool Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) override {
    return inner_.Overwrite(path, position, bytes);
  }
  bool Remove(const std::filesystem::path& path) override { return inner_.Remove(path); }

  FileStamp StampOf(const std::string& path, FileStamp below);

 private:
  StampMode mode_;
  FileAccess& inner_;
  std::map<std::string, FileStamp> frozen_;
};

// Another program writes `bytes` over the file at `position` (in place,
// without the FileAccess layer).
void WriteInPlace(const std::filesystem::path& path, int64_t position, std::string_view bytes);
// Moves the file's modification time `seconds` on, as a later write would.
void TouchLater(const std::filesystem::path& path, int seconds = 5);

}  // namespace dz::test
