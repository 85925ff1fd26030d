// One copy of the program per user: a lock file that the system releases
// with its process, so a copy that crashed never blocks the next start.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace dz {

class SingleInstance {
 public:
  // `lockPath` empty: the default lock of this user in the temporary folder.
  explicit SingleInstance(const QString& lockPath = QString());
  ~SingleInstance();
  // True when another running copy holds the lock.
  bool AnotherInstance() const { return another_; }
  static QString DefaultLockPath();

 private:
  std::unique_ptr<QLockFile> lock_;
  bool another_ = false;
};

}  // namespace dz
