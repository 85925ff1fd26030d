// POSIX files behind the FileAccess door. Month files are shared with other
// programs and other workstations, so an append is one write() call on a
// descriptor opened with O_APPEND: the system places the whole record at the
// end of the file, and records of different writers never interleave.
#include "store/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace dz {

namespace {


class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

const char kNotRegular[] = "not a regular file";

// Every open of a month file or marker: never blocks (a FIFO or a device at
// the name would hold the caller forever) and never follows a symbolic link
// at the name. The caller checks the type with fstat before any read or write.
int OpenNoIntr(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens a regular file; -1 for anything else (the descriptor is closed).
int OpenRegular(const char* path, int flags, mode_t mode = 0) {
  int fd = OpenNoIntr(path, flags, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Something other than a regular file stands at the name (a symbolic link
// is not followed).
bool IsNotRegular(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

// The stamp of what `st` describes, trusted when its times have settled.
FileStamp StampOfStat(const struct stat& st) {
  FileStamp stamp;
  stamp.device = uint64_t(st.st_dev);
  stamp.inode = uint64_t(st.st_ino);
  stamp.size = int64_t(st.st_size);
  stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return stamp;
  const int64_t nowNs = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  // A change later in the same tick of the file system's clock would not
  // move the times: only a file left alone for a while is vouched for
  // (a time in the future, from another machine's clock, never is).
  const int64_t latest = stamp.modifiedNs > stamp.changedNs ? stamp.modifiedNs : stamp.changedNs;
  stamp.trusted = nowNs - latest >= kStampSettleNs;
  return stamp;
}

// Keeps its own read position and reads with pread, so seeking to a record
// and asking where the file stands cost no system call: the loader reads
// one worker's records by position, one read each.
class PosixReadableFile : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}
  ~PosixReadableFile() override { ::close(fd_); }

  int64_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return int64_t(st.st_size);
  }
  FileStamp Stamp() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return {};
    return StampOfStat(st);
  }
  bool Seek(int64_t position) override {
    if (position < 0) return false;
    position_ = position;
    return true;
  }
  int64_t Tell() override { return position_; }
  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    ssize_t n;
    do {
      n = ::pread(fd_, buffer, size_t(count), off_t(position_));
    } while (n < 0 && errno == EINTR);
    if (n > 0) position_ += n;
    return int64_t(n);
  }

 private:
  int fd_;
  int64_t position_ = 0;
};

// Writes all bytes at a position; false on an error or a short write.
bool WriteAllAt(int fd, const char* data, size_t size, off_t position) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, position + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool ReadAllAt(int fd, char* data, size_t size, off_t position) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, data + done, size - done, position + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

class PosixFileAccess : public FileAccess {
 public:
  std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) override {
    int fd = OpenRegular(path.c_str(), O_RDONLY);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixReadableFile>(fd);
  }

  int64_t SizeOf(const std::filesystem::path& path) override {
    FileStatus st = Status(path);
    return st.state == FileState::Regular ? st.size : 0;
  }

  bool Exists(const std::filesystem::path& path) override {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  FileStatus Status(const std::filesystem::path& path) override {
    FileStatus out;
    struct stat ls {};
    if (::lstat(path.c_str(), &ls) != 0) {
      out.state = (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing : FileState::Unreadable;
      return out;
    }
    if (!S_ISREG(ls.st_mode)) {
      out.state = FileState::NotRegular;
      return out;
    }
    FdCloser fd(OpenNoIntr(path.c_str(), O_RDONLY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
      out.state = fd.get() < 0 && errno == ENOENT ? FileState::Missing : FileState::Unreadable;
      return out;
    }
    if (!S_ISREG(st.st_mode)) {  // replaced between the two looks
      out.state = FileState::NotRegular;
      return out;
    }
    out.state = FileState::Regular;
    out.size = int64_t(st.st_size);
    return out;
  }

  FileLook Look(const std::filesystem::path& path) override {
    FileLook out;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      out.status.state = (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing : FileState::Unreadable;
      return out;
    }
    if (!S_ISREG(st.st_mode)) {
      out.status.state = FileState::NotRegular;
      return out;
    }
    out.status.state = FileState::Regular;
    out.status.size = int64_t(st.st_size);
    out.stamp = StampOfStat(st);
    return out;
  }

  DirectoryLook LookDirectory(const std::filesystem::path& dir) override {
    DirectoryLook out;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return out;
    out.isDirectory = true;
    out.stamp = StampOfStat(st);
    return out;
  }

  AppendResult Append(const std::filesystem::path& path, std::string_view bytes, std::string* error) override {
    AppendResult result;
    if (!MakeParentDirectory(path, error)) return result;
    FdCloser fd(OpenRegular(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666));
    if (fd.get() < 0) {
      if (error && IsNotRegular(path.c_str())) *error = path.string() + ": " + kNotRegular;
      return result;
    }
    if (bytes.empty()) {
      off_t end = ::lseek(fd.get(), 0, SEEK_END);
      if (end < 0) return result;
      result.ok = true;
      result.position = int64_t(end);
      return result;
    }
    // One write call: with O_APPEND the system moves to the end and writes
    // the whole record as one piece.
    ssize_t n;
    do {
      n = ::write(fd.get(), bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return result;
    off_t after = ::lseek(fd.get(), 0, SEEK_CUR);
    if (size_t(n) != bytes.size()) {
      // A short write (a full disk, a file size limit): take the piece back
      // when nothing was appended after it, so no half record is left for
      // the other readers of the file.
      if (n > 0 && after >= n) {
        struct stat now {};
        if (::fstat(fd.get(), &now) == 0 && now.st_size == after) (void)::ftruncate(fd.get(), after - off_t(n));
      }
      return result;
    }
    if (after < off_t(n)) return result;
    result.ok = true;
    result.position = int64_t(after) - int64_t(n);
    return result;
  }

  bool Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) override {
    if (position < 0) return false;
    FdCloser fd(OpenRegular(path.c_str(), O_RDWR));  // never O_CREAT: an existing file only
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return false;
    if (bytes.empty()) return true;
    if (int64_t(bytes.size()) > int64_t(st.st_size) || position > int64_t(st.st_size) - int64_t(bytes.size()))
      return false;  // would extend the file
    // Keep the old bytes so a write that fails half way can be undone.
    std::string old(bytes.size(), '\0');
    if (!ReadAllAt(fd.get(), old.data(), old.size(), off_t(position))) return false;
    if (WriteAllAt(fd.get(), bytes.data(), bytes.size(), off_t(position))) return true;
    (void)WriteAllAt(fd.get(), old.data(), old.size(), off_t(position));
    return false;
  }

  bool Remove(const std::filesystem::path& path) override { return ::unlink(path.c_str()) == 0; }
};

}  // namespace

FileAccess& DefaultFileAccess() {
  static PosixFileAccess access;
  return access;
}

}  // namespace dz
