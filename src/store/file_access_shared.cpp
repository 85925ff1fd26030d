// What both file layers (POSIX and Windows) share.
#include "store/file_access.h"

namespace dz {

bool MakeParentDirectory(const std::filesystem::path& path, std::string* error) {
  const std::filesystem::path dir = path.parent_path();
  // A bare file name has no folder to make.
  if (dir.empty()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  ec.clear();
  std::filesystem::create_directories(dir, ec);
  // Success needs both no error and a directory standing there afterwards, so a file already at
  // the folder name fails.
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    if (error) {
      const std::u8string text = dir.u8string();  // the path as UTF-8 on every system
      *error = "לא ניתן לייצר ספריה " + std::string(text.begin(), text.end());
    }
    return false;
  }
  return true;
}

const char* FileStateText(FileState state) {
  switch (state) {
    case FileState::NotRegular: return "not a regular file";
    case FileState::Unreadable: return "cannot be read";
    default: return "";
  }
}

FileStatus FileAccess::Status(const std::filesystem::path& path) {
  FileStatus out;
  // This default cannot see file types: a name that Exists vouches for but that cannot be opened
  // is Unreadable, anything else unopenable is Missing, and NotRegular never comes from here.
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

FileLook FileAccess::Look(const std::filesystem::path& path) {
  FileLook out;
  out.status = Status(path);
  if (out.status.state != FileState::Regular) return out;
  // A second open supplies the stamp; if it fails, the stamp stays untrusted.
  if (auto file = OpenRead(path)) out.stamp = file->Stamp();
  return out;
}

DirectoryLook FileAccess::LookDirectory(const std::filesystem::path& dir) {
  DirectoryLook out;
  std::error_code ec;
  // The stamp is left untrusted, so a directory listing is never vouched for here.
  out.isDirectory = std::filesystem::is_directory(dir, ec);
  return out;
}

}  // namespace dz
