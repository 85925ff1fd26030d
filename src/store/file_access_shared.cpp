// What both file layers (POSIX and Windows) share.
#include "store/file_access.h"

namespace dz {

const char* FileStateText(FileState state) {
  switch (state) {
    case FileState::NotRegular: return "not a regular file";
    case FileState::Unreadable: return "cannot be read";
    default: return "";
  }
}

FileStatus FileAccess::Status(const std::filesystem::path& path) {
  FileStatus out;
  const bool exists = Exists(path);
  if (auto file = OpenRead(path)) {
    int64_t size = file->Size();
    if (size < 0) {
      out.state = FileState::Unreadable;
    } else {
      out.state = FileState::Regular;
      out.size = size;
    }
    return out;
  }
  out.state = exists ? FileState::Unreadable : FileState::Missing;
  return out;
}

}  // namespace dz
