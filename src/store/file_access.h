// The one door to month files and markers, so tests can make a read or a
// write fail at a chosen byte. The default implementation uses POSIX files
// (appends with O_APPEND, so whole records never interleave).
//
// Anyone can create a file in the shared data directory. The real layer
// therefore opens without blocking (a FIFO named like a month file would
// otherwise hold every reader and writer forever), never follows a symbolic
// link at the file name, and reads or writes only what fstat shows to be a
// regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace dz {

// What tells whether an open file changed since it was looked at: its
// identity, size and modification and change times. `trusted` is false
// when the layer cannot tell (no stamp), or when the file was modified so
// recently that another change within the same clock tick of the file
// system would leave the stamp as it is: such a stamp never vouches for
// bytes kept in memory.
struct FileStamp {
  bool trusted = false;
  uint64_t device = 0, inode = 0;
  int64_t size = -1;
  int64_t modifiedNs = 0, changedNs = 0;
  bool SameFileState(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
           changedNs == o.changedNs;
  }
};

// A file modified less than this long ago gets an untrusted stamp.
inline constexpr int64_t kStampSettleNs = 2'000'000'000;

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  virtual int64_t Size() = 0;                              // -1 on error
  virtual bool Seek(int64_t position) = 0;
  virtual int64_t Tell() = 0;
  // Reads up to `count` bytes; returns the number read (0 at the end, -1 on error).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // The file's stamp now; by default an untrusted one (bytes kept in
  // memory are then always read again from the file).
  virtual FileStamp Stamp() { return {}; }
};

// What lies at a path, found without reading it and without waiting on it.
enum class FileState {
  Missing,     // nothing there: a month without records
  Regular,     // a regular file (not a symbolic link) that can be opened for reading
  NotRegular,  // a directory, FIFO, device, socket or symbolic link: never read or written
  Unreadable,  // a regular file that cannot be opened (permissions, I/O error)
};
struct FileStatus {
  FileState state = FileState::Missing;
  int64_t size = 0;  // of a regular file
};
// "not a regular file", "cannot be read", or "" for the other states.
const char* FileStateText(FileState state);
// Makes the folder a month file is appended to when it is not there yet;
// false, with the message in `error`, when it cannot be made.
bool MakeParentDirectory(const std::filesystem::path& path, std::string* error);

// One look at a name, without opening what stands there: what lies there
// and, for a regular file, its size and stamp. A regular file that cannot
// be opened shows as Regular here; opening it tells.
struct FileLook {
  FileStatus status;
  FileStamp stamp;  // of a regular file; an untrusted one otherwise
};

// One look at a directory: whether it is one (symbolic links followed) and
// its stamp. Making, removing or renaming a name in a directory moves its
// times, so a trusted stamp that has not moved vouches for a listing of
// its names.
struct DirectoryLook {
  bool isDirectory = false;
  FileStamp stamp;
};

struct AppendResult {
  bool ok = false;
  int64_t position = -1;  // where the record really landed
};

class FileAccess {
 public:
  virtual ~FileAccess() = default;
  virtual std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) = 0;
  virtual int64_t SizeOf(const std::filesystem::path& path) = 0;  // 0 when missing or unreadable
  virtual bool Exists(const std::filesystem::path& path) = 0;     // a regular file is there
  // What lies at `path`. The default asks OpenRead and Exists; the real layer
  // looks at the file type first.
  virtual FileStatus Status(const std::filesystem::path& path);
  // What lies at `path` and its stamp, in one look (the real layer: one
  // lstat). The default asks Status and the stamp of the opened file.
  virtual FileLook Look(const std::filesystem::path& path);
  // The default asks std::filesystem and gives no stamp (an untrusted one).
  virtual DirectoryLook LookDirectory(const std::filesystem::path& dir);
  // Appends the bytes in one write, creating the directory and the file when
  // missing. `error` receives a user message when the directory cannot be
  // made, or the path and "not a regular file" when something else stands
  // at the file name.
  virtual AppendResult Append(const std::filesystem::path& path, std::string_view bytes, std::string* error) = 0;
  // Overwrites bytes of an existing file at a position; never extends or creates it.
  virtual bool Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) = 0;
  virtual bool Remove(const std::filesystem::path& path) = 0;
};

// The process-wide default (real files).
FileAccess& DefaultFileAccess();

}  // namespace dz
