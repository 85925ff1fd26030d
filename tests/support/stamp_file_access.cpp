/*
 * Wraps each file opened through StampFileAccess so that its reads are counted on the owner and
 * its stamps pass through the owner's mode. It also gives tests two ways to change a file behind
 * the FileAccess layer. Each StampedFile keeps a reference to the StampFileAccess that opened it,
 * so that object must outlive every file it handed out. OpenRead and Look both go through StampOf,
 * which keys the frozen map by the path's string, so in Frozen mode an opened file and a look at
 * the same name get the same first stamp.
 */
#include "support/stamp_file_access.h"

#include <fstream>
#include <stdexcept>

namespace dz::test {

namespace {

class StampedFile : public ReadableFile {
 public:
  StampedFile(std::unique_ptr<ReadableFile> inner, StampFileAccess& owner, std::string path)
      : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {}
  int64_t Size() override { return inner_->Size(); }
  bool Seek(int64_t position) override { return inner_->Seek(position); }
  int64_t Tell() override { return inner_->Tell(); }
  // Every call counts as a read, even one that returns zero or a negative value; only positive
  // results add to bytesRead.
  int64_t Read(void* buffer, int64_t count) override {
    int64_t n = inner_->Read(buffer, count);
    ++owner_.reads;
    if (n > 0) owner_.bytesRead += n;
    return n;
  }
  FileStamp Stamp() override { return owner_.StampOf(path_, inner_->Stamp()); }

 private:
  std::unique_ptr<ReadableFile> inner_;
  StampFileAccess& owner_;
  std::string path_;
};

}  // namespace

std::unique_ptr<ReadableFile> StampFileAccess::OpenRead(const std::filesystem::path& path) {
  auto file = inner_.OpenRead(path);
  // A failed open is passed on as null and is not counted in opens.
  if (!file) return nullptr;
  ++opens;
  return std::make_unique<StampedFile>(std::move(file), *this, path.string());
}

FileLook StampFileAccess::Look(const std::filesystem::path& path) {
  ++looks;
  FileLook look = inner_.Look(path);
  // Only regular files get the mode's stamp; looks at missing names or other kinds keep the stamp
  // from below untouched.
  if (look.status.state == FileState::Regular) look.stamp = StampOf(path.string(), look.stamp);
  return look;
}

DirectoryLook StampFileAccess::LookDirectory(const std::filesystem::path& dir) {
  DirectoryLook look = inner_.LookDirectory(dir);
  // In Settled and Frozen the directory stamp is trusted exactly when the layer below saw a
  // directory.
  if (mode_ != StampMode::AsIs) look.stamp.trusted = look.isDirectory;
  return look;
}

FileStamp StampFileAccess::StampOf(const std::string& path, FileStamp below) {
  switch (mode_) {
    case StampMode::AsIs:
      return below;
    case StampMode::Settled:
      // A negative size stands for no file, so such a stamp is never trusted.
      below.trusted = below.size >= 0;
      return below;
    case StampMode::Frozen: {
      // emplace keeps the first stamp stored for a path, and later calls just find it. E.g. first
      // seen with size 10, later with size 12: the result keeps the first stamp's other fields
      // with size 12.
      auto [it, added] = frozen_.emplace(path, below);
      FileStamp stamp = it->second;
      stamp.size = below.size;  // the size still tells
      stamp.trusted = below.size >= 0;
      return stamp;
    }
  }
  return below;
}

void WriteInPlace(const std::filesystem::path& path, int64_t position, std::string_view bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  // Opening for input and output does not truncate or create; a missing file fails the open, and
  // the throw below reports it.
  f.seekp(position);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("cannot write in place");
}

void TouchLater(const std::filesystem::path& path, int seconds) {
  // The time moves from the file's current modification time, so two calls move it twice as far.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
}

}  // namespace dz::test
