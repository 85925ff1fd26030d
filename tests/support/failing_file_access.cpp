#include "support/failing_file_access.h"

namespace dz::test {

namespace {

class FailingReadableFile : public ReadableFile {
 public:
  FailingReadableFile(std::unique_ptr<ReadableFile> inner, int64_t failAt)
      : inner_(std::move(inner)), failAt_(failAt) {}

  int64_t Size() override { return inner_->Size(); }
  bool Seek(int64_t position) override {
    broken_ = false;
    return inner_->Seek(position);
  }
  int64_t Tell() override { return inner_->Tell(); }
  int64_t Read(void* buffer, int64_t count) override {
    if (failAt_ < 0) return inner_->Read(buffer, count);
    if (broken_) return -1;
    int64_t at = inner_->Tell();
    if (at < 0) return -1;
    if (at >= failAt_) {
      broken_ = true;
      return -1;
    }
    if (count > failAt_ - at) {
      count = failAt_ - at;
      broken_ = true;  // the next read fails
    }
    return inner_->Read(buffer, count);
  }

 private:
  std::unique_ptr<ReadableFile> inner_;
  int64_t failAt_;
  bool broken_ = false;
};

}  // namespace

std::unique_ptr<ReadableFile> FailingFileAccess::OpenRead(const std::filesystem::path& path) {
  if (failOpen_) return nullptr;
  auto file = inner_.OpenRead(path);
  if (!file) return nullptr;
  return std::make_unique<FailingReadableFile>(std::move(file), failReadAt_);
}

AppendResult FailingFileAccess::Append(const std::filesystem::path& path, std::string_view bytes,
                                       std::string* error) {
  ++appends;
  if (failWriteAt_ >= 0 && !bytes.empty()) {
    int64_t at = inner_.SizeOf(path);
    if (failWriteAt_ >= at && failWriteAt_ < at + int64_t(bytes.size())) {
      ++failedWrites;
      if (partialWrites_ && failWriteAt_ > at) inner_.Append(path, bytes.substr(0, size_t(failWriteAt_ - at)), error);
      return AppendResult{};
    }
  }
  return inner_.Append(path, bytes, error);
}

bool FailingFileAccess::Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) {
  ++overwrites;
  if (failWriteAt_ >= 0 && failWriteAt_ >= position && failWriteAt_ < position + int64_t(bytes.size())) {
    ++failedWrites;
    if (partialWrites_ && failWriteAt_ > position)
      inner_.Overwrite(path, position, bytes.substr(0, size_t(failWriteAt_ - position)));
    return false;
  }
  return inner_.Overwrite(path, position, bytes);
}

}  // namespace dz::test
