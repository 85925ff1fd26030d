#include "shell/ui/single_instance.h"

#include <QDir>
#include <QStandardPaths>

#include "shell/platform.h"

namespace dz {

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath.isEmpty() ? DefaultLockPath() : lockPath)) {
  // A lock is stale only when its process is gone, never because of its age:
  // a copy that has been running for hours still counts.
  lock_->setStaleLockTime(0);
  // A lock left by a copy that crashed names a process that no longer
  // runs: tryLock removes it and takes the lock.
  bool locked = lock_->tryLock(0);
  // Only a lock held by a running copy keeps the user out; a lock that cannot
  // be written at all (no permission, no folder) does not.
  another_ = !locked && lock_->error() == QLockFile::LockFailedError;
}

SingleInstance::~SingleInstance() {
  if (lock_->isLocked()) lock_->unlock();
}

QString SingleInstance::DefaultLockPath() {
  QString user = QString::fromStdString(SystemPlatform().UserName());
  QString safe;
  for (QChar c : user) safe += c.isLetterOrNumber() ? c : QChar('_');
  return QDir(QDir::tempPath()).filePath("dadezu-" + safe + ".lock");
}

}  // namespace dz
