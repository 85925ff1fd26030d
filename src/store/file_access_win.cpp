// Windows files behind the FileAccess door (the POSIX side is
// file_access.cpp; the build takes one or the other).
//
// Month files sit on a share that the main attendance program and other
// workstations write at the same time, so every handle shares reading,
// writing and deleting. An append goes through a handle opened with
// FILE_APPEND_DATA and no FILE_WRITE_DATA: the system then writes every
// WriteFile at the end of the file as one piece, the way O_APPEND does, and
// the handle's position after the write tells where the record landed.
// Our own writers also take a byte-range lock far past any record while they
// append: Wine (where the Windows build is tested) moves to the end and
// writes in two steps, and the lock keeps its writers from meeting there.
// In-place writes give their offset in an OVERLAPPED and never move past the
// end. Names are UTF-16 (std::filesystem::path holds them as wchar_t).
//
// Anyone can create a file in the shared data directory, so only a regular
// disk file is read or written: a directory or a device at the name is
// refused, and a reparse point (a symbolic link or a junction) at the name
// is opened as itself and refused, never followed.
#include <windows.h>

#include <string>
#include <system_error>

#include "store/file_access.h"

namespace dz {

namespace {

const char kNotRegular[] = "not a regular file";

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string Utf8(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

// A disk file that is neither a directory nor a reparse point; one to be
// written must not be marked read-only either (an administrator's handle
// would write it anyway).
bool IsRegular(HANDLE h, bool forWriting) {
  if (::GetFileType(h) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return false;
  DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (forWriting) refused |= FILE_ATTRIBUTE_READONLY;
  return (info.dwFileAttributes & refused) == 0;
}

constexpr DWORD kWriteAccess = FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE;

// The byte the appenders lock: far past the end of any month file.
constexpr DWORD kAppendLockLow = 0xFFFFFFF0u, kAppendLockHigh = 0x7FFFFFFFu;

class AppendLock {
 public:
  explicit AppendLock(HANDLE h) : h_(h) {
    OVERLAPPED o{};
    o.Offset = kAppendLockLow;
    o.OffsetHigh = kAppendLockHigh;
    held_ = ::LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &o) != 0;
  }
  ~AppendLock() {
    if (!held_) return;
    OVERLAPPED o{};
    o.Offset = kAppendLockLow;
    o.OffsetHigh = kAppendLockHigh;
    ::UnlockFileEx(h_, 0, 1, 0, &o);
  }
  AppendLock(const AppendLock&) = delete;
  AppendLock& operator=(const AppendLock&) = delete;

 private:
  HANDLE h_;
  bool held_ = false;
};

// Every open of a month file or marker: shared with every other writer, the
// name itself opened when it is a reparse point. A directory cannot be
// opened this way at all (that needs FILE_FLAG_BACKUP_SEMANTICS). The
// handle is closed again unless it is a regular file.
HANDLE OpenRegular(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  HANDLE h = ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  if (!IsRegular(h, (access & kWriteAccess) != 0)) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// Something other than a regular file stands at the name (a reparse point
// is looked at, not followed).
bool IsNotRegular(const std::filesystem::path& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0;
}

int64_t SizeOfHandle(HANDLE h) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) return -1;
  return int64_t(size.QuadPart);
}

OVERLAPPED At(int64_t position) {
  OVERLAPPED o{};
  o.Offset = DWORD(uint64_t(position) & 0xFFFFFFFFu);
  o.OffsetHigh = DWORD(uint64_t(position) >> 32);
  return o;
}

// Reads up to `count` bytes at a position: the number read, 0 at the end,
// -1 on an error.
int64_t ReadAt(HANDLE h, void* buffer, int64_t count, int64_t position) {
  DWORD want = count > int64_t(0x40000000) ? DWORD(0x40000000) : DWORD(count);
  OVERLAPPED o = At(position);
  DWORD got = 0;
  if (!::ReadFile(h, buffer, want, &got, &o)) return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return int64_t(got);
}

bool ReadAllAt(HANDLE h, char* data, size_t size, int64_t position) {
  size_t done = 0;
  while (done < size) {
    int64_t n = ReadAt(h, data + done, int64_t(size - done), position + int64_t(done));
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Writes all bytes at a position; false on an error or a short write.
bool WriteAllAt(HANDLE h, const char* data, size_t size, int64_t position) {
  size_t done = 0;
  while (done < size) {
    OVERLAPPED o = At(position + int64_t(done));
    DWORD put = 0;
    DWORD want = size - done > 0x40000000u ? DWORD(0x40000000u) : DWORD(size - done);
    if (!::WriteFile(h, data + done, want, &put, &o) || put == 0) return false;
    done += put;
  }
  return true;
}

// Keeps its own read position and reads with an offset, so seeking to a
// record and asking where the file stands cost no system call. It gives no
// stamp: the times a share reports for a file another workstation writes
// may lag behind its bytes, so records kept in memory are never vouched for
// and every load reads the month file again.
class WinReadableFile : public ReadableFile {
 public:
  explicit WinReadableFile(HANDLE h) : h_(h) {}
  int64_t Size() override { return SizeOfHandle(h_.get()); }
  bool Seek(int64_t position) override {
    if (position < 0) return false;
    position_ = position;
    return true;
  }
  int64_t Tell() override { return position_; }
  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    int64_t n = ReadAt(h_.get(), buffer, count, position_);
    if (n > 0) position_ += n;
    return n;
  }

 private:
  Handle h_;
  int64_t position_ = 0;
};

class WinFileAccess : public FileAccess {
 public:
  std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) override {
    Handle h(OpenRegular(path, GENERIC_READ, OPEN_EXISTING));
    if (!h.valid()) return nullptr;
    return std::make_unique<WinReadableFile>(h.release());
  }

  int64_t SizeOf(const std::filesystem::path& path) override {
    Handle h(OpenRegular(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING));
    if (!h.valid()) return 0;
    int64_t size = SizeOfHandle(h.get());
    return size < 0 ? 0 : size;
  }

  bool Exists(const std::filesystem::path& path) override {
    Handle h(OpenRegular(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING));  // a device has attributes too
    return h.valid();
  }

  // Looks at the name first (a reparse point, a directory or a device is
  // never opened for reading), then opens it for reading to tell a file that
  // cannot be read.
  FileStatus Status(const std::filesystem::path& path) override {
    FileStatus out;
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD err = ::GetLastError();
      out.state = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? FileState::Missing
                                                                               : FileState::Unreadable;
      return out;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
      out.state = FileState::NotRegular;
      return out;
    }
    Handle h(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.valid()) {
      DWORD err = ::GetLastError();
      out.state = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? FileState::Missing
                                                                               : FileState::Unreadable;
      return out;
    }
    if (!IsRegular(h.get(), false)) {  // replaced between the two looks
      out.state = FileState::NotRegular;
      return out;
    }
    int64_t size = SizeOfHandle(h.get());
    if (size < 0) {
      out.state = FileState::Unreadable;
      return out;
    }
    out.state = FileState::Regular;
    out.size = size;
    return out;
  }

  AppendResult Append(const std::filesystem::path& path, std::string_view bytes, std::string* error) override {
    AppendResult result;
    if (!MakeParentDirectory(path, error)) return result;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end.
    // (Reading is asked for only because a byte-range lock needs it.)
    Handle h(OpenRegular(path, FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES, OPEN_ALWAYS));
    if (!h.valid()) {
      if (error && IsNotRegular(path)) *error = Utf8(path) + ": " + kNotRegular;
      return result;
    }
    if (bytes.empty()) {
      int64_t end = SizeOfHandle(h.get());
      if (end < 0) return result;
      result.ok = true;
      result.position = end;
      return result;
    }
    if (bytes.size() > 0x40000000u) return result;
    // One WriteFile: the system moves to the end and writes the whole
    // record as one piece; the handle then stands right after it.
    DWORD put = 0;
    BOOL wrote = FALSE, told = FALSE;
    LARGE_INTEGER zero{}, after{};
    {
      AppendLock lock(h.get());
      wrote = ::WriteFile(h.get(), bytes.data(), DWORD(bytes.size()), &put, nullptr);
      told = ::SetFilePointerEx(h.get(), zero, &after, FILE_CURRENT);
    }
    if (!wrote) return result;
    if (size_t(put) != bytes.size()) {
      // A short write (a full disk, a quota): take the piece back when
      // nothing was appended after it, so no half record is left for the
      // other readers of the file. The append handle cannot cut the file.
      if (put > 0 && told && after.QuadPart >= int64_t(put)) {
        Handle cut(OpenRegular(path, GENERIC_WRITE, OPEN_EXISTING));
        if (cut.valid() && SizeOfHandle(cut.get()) == after.QuadPart) {
          LARGE_INTEGER end{};
          end.QuadPart = after.QuadPart - int64_t(put);
          if (::SetFilePointerEx(cut.get(), end, nullptr, FILE_BEGIN)) (void)::SetEndOfFile(cut.get());
        }
      }
      return result;
    }
    if (!told || after.QuadPart < int64_t(put)) return result;
    result.ok = true;
    result.position = int64_t(after.QuadPart) - int64_t(put);
    return result;
  }

  bool Overwrite(const std::filesystem::path& path, int64_t position, std::string_view bytes) override {
    if (position < 0) return false;
    // OPEN_EXISTING: an existing file only, never created.
    Handle h(OpenRegular(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
    if (!h.valid()) return false;
    if (bytes.empty()) return true;
    int64_t size = SizeOfHandle(h.get());
    if (size < 0) return false;
    if (int64_t(bytes.size()) > size || position > size - int64_t(bytes.size())) return false;  // would extend the file
    // Keep the old bytes so a write that fails half way can be undone.
    std::string old(bytes.size(), '\0');
    if (!ReadAllAt(h.get(), old.data(), old.size(), position)) return false;
    if (WriteAllAt(h.get(), bytes.data(), bytes.size(), position)) return true;
    (void)WriteAllAt(h.get(), old.data(), old.size(), position);
    return false;
  }

  bool Remove(const std::filesystem::path& path) override { return ::DeleteFileW(path.c_str()) != 0; }
};

}  // namespace

FileAccess& DefaultFileAccess() {
  static WinFileAccess access;
  return access;
}

}  // namespace dz
