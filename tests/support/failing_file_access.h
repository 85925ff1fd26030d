// A FileAccess for tests that makes a read or a write fail at a chosen byte
// of a file, passing everything else on to another FileAccess (the real
// files by default).
//
//   dz::test::FailingFileAccess fs;
//   fs.FailReadAt(40);    // a read reaching byte 40 of any file fails there
//   fs.FailWriteAt(64);   // an append or overwrite touching byte 64 fails
//
// A failing write reports failure and writes nothing, as the real layer
// promises; with SetPartialWrites(true) it writes the bytes before the
// failing byte first, as a device that breaks in the middle of a write.
//
// What happens after the first failing write:
//   WriteFailure::AtByte   every write touching the byte fails (the default)
//   WriteFailure::Once     the fault is gone: later writes succeed
//   WriteFailure::Sticky   the device is broken: every later write fails
// FailOpen / FailSize / FailSeek make opening, asking the size (fstat) or
// seeking fail; FailOpen also fails appends and overwrites before they write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "store/file_access.h"

namespace dz::test {

enum class WriteFailure { AtByte, Once, Sticky };

class FailingFileAccess : public FileAccess {
 public:
  static constexpr int64_t kNever = -1;

  explicit FailingFileAccess(FileAccess& inner = DefaultFileAccess()) : inner_(inner) {}

  // Reads of bytes at or after `offset` (of any file) fail: a read that
  // reaches it returns the bytes before it, the next read returns -1.
  void FailReadAt(int64_t offset) { failReadAt_ = offset; }
  // Appends and overwrites that would write the byte at `offset` fail. For
  // an append the offset is where the record would land (the file size).
  void FailWriteAt(int64_t offset) { failWriteAt_ = offset; }
  // Opening any file for reading fails.
  void FailOpen(bool fail = true) { failOpen_ = fail; }
  void SetPartialWrites(bool partial = true) { partialWrites_ = partial; }
  void SetWriteFailure(WriteFailure mode) { writeFailure_ = mode; }
  // Size() of an opened file reports an error.
  void FailSize(bool fail = true) { failSize_ = fail; }
  // Seek() of an opened file fails.
  void FailSeek(bool fail = true) { failSeek_ = fail; }
  void Reset() {
    failReadAt_ = failWriteAt_ = kNever;
    failOpen_ = partialWrites_ = failSize_ = failSeek_ = broken_ = false;
    writeFailure_ = WriteFailure::AtByte;
  }

  // Counts of the calls that reached this layer.
  int appends = 0;
  int overwrites = 0;
  int failedWrites = 0;

  std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) override;
  int64_t SizeOf(const std::filesystem::path& path) override { return inner_.SizeOf(path); }
  bool Exists(const std::filesystem::path& path) override { return inner_.Exists(path); }
  FileStatus Status(const std::filesystem::path& path) override;
  AppendResult Append(const std::filesystem::path& path, std::string_view bytes, std::string* error) override;
  bool Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) override;
  bool Remove(const std::filesystem::path& path) override { return inner_.Remove(path); }

 private:
  FileAccess& inner_;
  int64_t failReadAt_ = kNever;
  int64_t failWriteAt_ = kNever;
  bool failOpen_ = false;
  bool partialWrites_ = false;
  bool failSize_ = false;
  bool failSeek_ = false;
  bool broken_ = false;  // Sticky: a write has failed
  WriteFailure writeFailure_ = WriteFailure::AtByte;
  // Whether a write of `size` bytes at `at` fails, and how many of its bytes
  // reach the file first.
  bool WriteFails(int64_t at, int64_t size, int64_t& keep);
};

}  // namespace dz::test
