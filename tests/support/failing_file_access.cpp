/*
 * Wraps another FileAccess and makes chosen operations fail, for tests. Opened files come back
 * wrapped in FailingReadableFile, which cuts a read short at the failing offset and then returns
 * -1 until the next successful Seek. Append and Overwrite both ask WriteFails whether the byte
 * range they cover holds the failing byte. WriteFails also updates the Once and Sticky state, so
 * the order of writes decides which of them fail. The counters record every call that reaches this
 * layer, failing or not.
 */
#include "support/failing_file_access.h"

namespace dz::test {

namespace {

class FailingReadableFile : public ReadableFile {
 public:
  FailingReadableFile(std::unique_ptr<ReadableFile> inner, int64_t failAt, bool failSize, bool failSeek)
      : inner_(std::move(inner)), failAt_(failAt), failSize_(failSize), failSeek_(failSeek) {}

  int64_t Size() override { return failSize_ ? -1 : inner_->Size(); }
  bool Seek(int64_t position) override {
    if (failSeek_) return false;
    // A successful-path Seek clears the broken state, so reading again from a position before
    // failAt_ works. When seeking is set to fail, broken_ stays set.
    broken_ = false;
    return inner_->Seek(position);
  }
  int64_t Tell() override { return inner_->Tell(); }
  int64_t Read(void* buffer, int64_t count) override {
    // A negative failAt_ (kNever) means reads are never cut.
    if (failAt_ < 0) return inner_->Read(buffer, count);
    if (broken_) return -1;
    int64_t at = inner_->Tell();
    // A failing Tell counts as a read error.
    if (at < 0) return -1;
    if (at >= failAt_) {
      broken_ = true;
      return -1;
    }
    // Example: with failAt_ 40, Tell 30 and count 32, the count becomes 10. Those 10 bytes are
    // returned, and the next Read returns -1.
    if (count > failAt_ - at) {
      count = failAt_ - at;
      broken_ = true;  // the next read fails
    }
    return inner_->Read(buffer, count);
  }

 private:
  std::unique_ptr<ReadableFile> inner_;
  int64_t failAt_;
  bool failSize_;
  bool failSeek_;
  bool broken_ = false;
};

}  // namespace

std::unique_ptr<ReadableFile> FailingFileAccess::OpenRead(const std::filesystem::path& path) {
  if (failOpen_) return nullptr;
  auto file = inner_.OpenRead(path);
  if (!file) return nullptr;
  return std::make_unique<FailingReadableFile>(std::move(file), failReadAt_, failSize_, failSeek_);
}

FileStatus FailingFileAccess::Status(const std::filesystem::path& path) {
  FileStatus st = inner_.Status(path);
  // A regular file is reported unreadable with size 0 while opening or sizing is set to fail.
  // Callers that check Status first then meet the same failure that opening would give.
  if (st.state == FileState::Regular && (failOpen_ || failSize_)) st = FileStatus{FileState::Unreadable, 0};
  return st;
}

bool FailingFileAccess::WriteFails(int64_t at, int64_t size, int64_t& keep) {
  // keep starts at 0, so every path that writes nothing reports zero kept bytes.
  keep = 0;
  if (failOpen_) return true;
  if (broken_) return true;
  // The write covers bytes [at, at + size). Example: at 60, size 32 and failWriteAt_ 64 fail, with
  // keep 4 under partial writes.
  if (failWriteAt_ < 0 || failWriteAt_ < at || failWriteAt_ >= at + size) return false;
  keep = partialWrites_ ? failWriteAt_ - at : 0;
  // Once disarms the fault. Sticky fails all later writes through broken_. AtByte changes nothing,
  // so writing that byte again fails again.
  if (writeFailure_ == WriteFailure::Once) failWriteAt_ = kNever;
  if (writeFailure_ == WriteFailure::Sticky) broken_ = true;
  return true;
}

AppendResult FailingFileAccess::Append(const std::filesystem::path& path, std::string_view bytes,
                                       std::string* error) {
  ++appends;
  if (!bytes.empty()) {
    int64_t keep = 0;
    // An append lands at the current size of the inner file. An empty append covers no byte, so
    // only FailOpen fails it; a Sticky break does not.
    if (WriteFails(inner_.SizeOf(path), int64_t(bytes.size()), keep)) {
      ++failedWrites;
      // The kept prefix goes to the inner layer, and its result is ignored. The call still returns
      // the default AppendResult as a failure.
      if (keep > 0) inner_.Append(path, bytes.substr(0, size_t(keep)), error);
      return AppendResult{};
    }
  } else if (failOpen_) {
    return AppendResult{};
  }
  return inner_.Append(path, bytes, error);
}

bool FailingFileAccess::Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) {
  ++overwrites;
  int64_t keep = 0;
  // An overwrite's range starts at the given position instead of the file size.
  if (WriteFails(position, int64_t(bytes.size()), keep)) {
    ++failedWrites;
    if (keep > 0) inner_.Overwrite(path, position, bytes.substr(0, size_t(keep)));
    return false;
  }
  return inner_.Overwrite(path, position, bytes);
}

}  // namespace dz::test
