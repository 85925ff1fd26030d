// The transaction index: per month file and worker, the positions of up to
// 300 records, extended incrementally (only bytes appended since the last
// scan are read). Two slots cover an attendance month spanning two calendar
// months. Also the change markers "C" + card + ".upd".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/file_access.h"
#include "store/month_file.h"
#include "store/settings.h"

namespace dz {

constexpr int kMaxItems = 300;

struct IndexItem {
  int32_t ItemPos = -1;
  bool ItemSpecial = false;
};

struct WorkerList {
  int32_t Count = 0;
  std::array<IndexItem, kMaxItems> Items{};
  int32_t Dropped = 0;  // records of the worker found after the list was full
};

// The lists of a slot, by worker (1..200): made when the slot first files
// records, every worker's or one worker's alone; a list not made reads as a
// cleared one.
class WorkerLists {
 public:
  const WorkerList& operator[](size_t worker) const {
    const WorkerList* list = Find(worker);
    return list ? *list : Cleared();
  }
  // The worker's list when it is made, else null.
  const WorkerList* Find(size_t worker) const {
    if (!lists_) return nullptr;
    if (only_ == 0) return worker <= size_t(kMaxWorkers) ? &lists_[worker] : nullptr;
    return worker == size_t(only_) ? &lists_[0] : nullptr;
  }
  WorkerList* Find(size_t worker) { return const_cast<WorkerList*>(std::as_const(*this).Find(worker)); }
  // Makes the cleared lists of every worker (`only` 0) or of worker `only` alone.
  void Make(int only);
  void Release() { lists_.reset(); }
  bool Made() const { return lists_ != nullptr; }
  // Every worker's lists in order of worker, when they are made so.
  WorkerList* All() { return lists_ && only_ == 0 ? lists_.get() : nullptr; }

 private:
  static const WorkerList& Cleared();
  std::unique_ptr<WorkerList[]> lists_;
  int only_ = 0;
};

struct IndexSlot {
  std::filesystem::path SlotFile;  // empty: free
  int64_t SlotReadPos = 0;
  WorkerLists Entries;
  // The worker whose records alone this slot files (0: every worker's);
  // the lists and kept records of the others then stay empty.
  int FiledWorker = 0;
  // The records of the lists as they were read (30 characters each, worker
  // after worker, kMaxItems places a worker; only FiledWorker's places when
  // the slot files one worker), so that loading a worker's month needs no
  // read per record. The file stays the truth: the records
  // of worker w are used only while Fresh[w] holds and the file's stamp is
  // still Stamp (a trusted one).
  std::unique_ptr<char[]> Records;
  FileStamp Stamp;
  std::array<bool, kMaxWorkers + 1> Fresh{};
};

// Lets the interface process its pending messages during long work; returns
// nothing. The scan calls it every 100 records.
using PumpCallback = std::function<void()>;

class TxIndex {
 public:
  TxIndex();
  void ClearSlot(int slot);
  void ClearIndex();
  // Makes the month file of `date` the working file; returns its path.
  std::filesystem::path SelectMonthFile(const Settings& settings, std::string_view date, FileAccess& fs);
  // Scans the unscanned tail of every month file of the period. `rec` is the
  // shared decoded record; `exitRequested` stops the scan when it turns true.
  void IndexNewRecords(const Settings& settings, std::string_view periodStart, std::string_view periodEnd,
                       FileAccess& fs, TTransRec& rec, const PumpCallback& pump = {},
                       const bool* exitRequested = nullptr);
  // The index files only the records of the worker `*worker` names at each
  // scan (the worker a program that shows one worker follows); null: every
  // worker's. When that worker is not the one a slot was filing, the next
  // IndexNewRecords reads the slot's file again from the start. Everything
  // else the scan does (the shared record, the read position, the window's
  // turns) is the same either way.
  void FileOnlyWorkerOf(const int* worker) { onlyWorker_ = worker; }
  // The worker's list of CurrentSlot; empty for a worker the slot does not file.
  const WorkerList& WorkerItems(int worker) const;
  // The worker's records of CurrentSlot as kept in memory (item i at
  // i * kRecordChars), when the file is by `now` as it was when they were
  // read; null when they must be read from the file.
  const char* KeptRecords(int worker, const FileStamp& now) const;
  // Keeps the record of item `i` of the worker's list as just read from the file.
  void KeepRecord(int worker, int i, std::string_view record);
  // Every record of the worker's list was read from the file, whose stamp
  // was `now` before the reads: the kept records are the file's as of `now`.
  void MarkRead(int worker, const FileStamp& now);
  // The card and employment tables the last scan built from `settings`;
  // null when none was built from that object.
  const DecodeCache* CacheFor(const Settings& settings) const;
  // Forgets what was indexed of `path` (the file changed under the index):
  // the next IndexNewRecords reads it again from the start.
  void Forget(const std::filesystem::path& path);
  int CurrentSlot() const { return currentSlot_; }
  int LastAssignedSlot() const { return lastAssignedSlot_; }
  const IndexSlot& Slot(int slot) const;

  // The scan reads a month file through a buffer of this size.
  static constexpr size_t kScanBufferBytes = 256 * 1024;

 private:
  // Indexes the records after the slot's read position; the read position
  // then moves past the last complete line read.
  void ScanTail(ReadableFile& file, IndexSlot& slot, const std::string& monthDate, const DecodeContext& ctx,
                TTransRec& rec, const PumpCallback& pump, const bool* exitRequested, int64_t& counter, bool& stop);
  IndexSlot* CurrentSlotPtr() const;
  // Before a slot is brought up to date: a slot filing one worker serves no
  // other, so asked for another worker (or for all) it forgets what it
  // indexed and its file is read again from the start; a slot filing every
  // worker serves each of them as it is. A slot with nothing read yet
  // files what is asked.
  void FileWhatIsAsked(IndexSlot& slot);

  std::array<std::unique_ptr<IndexSlot>, 2> slots_;  // made on first use
  std::unique_ptr<DecodeCache> cache_;
  const Settings* cacheSettings_ = nullptr;
  std::vector<char> buffer_;
  const int* onlyWorker_ = nullptr;
  int currentSlot_ = 0;
  int lastAssignedSlot_ = 0;
};

// The scan tests a record in one AVX2 register where the processor has
// AVX2; false makes it work as on a processor without (for tests).
void AllowWideScan(bool allow);

// "C" + card text padded to four + ".upd" in the stored data directory; an
// empty path when the card text is not usable as a marker name (not digits).
// An existing marker named in another case is the one returned.
std::filesystem::path MarkerPath(const Settings& settings, int worker, int which);
// Deletes every "C*.upd" in the stored data directory; errors ignored.
void DeleteAllMarkers(const Settings& settings, FileAccess& fs);

}  // namespace dz
