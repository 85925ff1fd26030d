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

// The month file of a date as one look found it: its path (the name in
// another case when only that exists) and what lies there.
struct MonthFileLook {
  std::string monthDate;  // the date the file was looked up for (MonthFileDate)
  std::filesystem::path path;
  FileLook look;
};

// The names in one directory, listed once and used while the directory's
// stamp is trusted and has not moved: it tells the name a file has in
// another case without a listing per question.
class DirectoryNames {
 public:
  // What FindFileNoCase(dir, name) gives when `name` itself is not there:
  // the first name in the listing equal to it without regard to case, or
  // an empty path when none is.
  std::filesystem::path OtherCase(const std::filesystem::path& dir, const std::string& name,
                                  const FileStamp& dirStamp);
  // Lists the directory again at the next question.
  void Forget() { listed_ = false; }

 private:
  bool listed_ = false;
  std::filesystem::path dir_;
  FileStamp stamp_;
  std::vector<std::filesystem::path> entries_;  // in the order of the listing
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
  // The same, with the month files of the period (in the order of
  // MonthsOfPeriod) as just looked at by LookMonthFile.
  void IndexNewRecords(const Settings& settings, const std::vector<MonthFileLook>& looks, FileAccess& fs,
                       TTransRec& rec, const PumpCallback& pump = {}, const bool* exitRequested = nullptr);
  // One look at the month file of `date` in the month directory, whose look
  // is `dir`: the path MonthFileName gives, with what lies there.
  MonthFileLook LookMonthFile(const Settings& settings, std::string_view date, FileAccess& fs,
                              const DirectoryLook& dir);
  // Makes the slot of a looked-at month file the working one, as
  // SelectMonthFile does with the size the look saw. With `afterScan` the
  // file was just brought up to date by IndexNewRecords: a size below the
  // read position is the look being older than the scan, not a file that
  // shrank.
  void SelectLooked(const MonthFileLook& file, bool afterScan);
  // Whether a change marker of the worker (card 1 or card 2) is in the
  // month directory, whose look is `dir`; as MarkerPath and Exists tell.
  bool MarkerPending(const Settings& settings, int worker, FileAccess& fs, const DirectoryLook& dir);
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
  // SelectMonthFile with the file's size known.
  void SelectPath(const std::filesystem::path& path, int64_t size);
  void ScanIfGrown(const std::filesystem::path& path, int64_t size, const Settings& settings,
                   const std::string& monthDate, FileAccess& fs, DecodeContext& ctx, bool& cacheBuilt, TTransRec& rec,
                   const PumpCallback& pump, const bool* exitRequested, int64_t& counter, bool& stop);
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
  DirectoryNames names_;  // of the month directory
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
