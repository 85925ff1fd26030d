// The transaction index and the change markers.
//
// A month file grows while we read it: the clocks and other workstations
// append records at any moment. The scan therefore moves its read position
// only past complete lines; a record still being written at the end of the
// file is read whole at the next scan instead of being skipped half read.
#include "store/tx_index.h"

#include <climits>
#include <cstring>
#include <system_error>

#include "store/values.h"

namespace dz {

namespace {

const WorkerList& EmptyList() {
  static const WorkerList empty = [] {
    WorkerList l;
    for (auto& item : l.Items) item = IndexItem{};
    return l;
  }();
  return empty;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsMarkerFileName(const std::string& name) {
  if (name.size() < 5 || Lower(name[0]) != 'c') return false;
  const char* tail = name.data() + name.size() - 4;
  return tail[0] == '.' && Lower(tail[1]) == 'u' && Lower(tail[2]) == 'p' && Lower(tail[3]) == 'd';
}

}  // namespace

TxIndex::TxIndex() {
  // Every item starts cleared (IndexItem's defaults), so a clear need only
  // reset the items in use.
  for (auto& s : slots_) s = std::make_unique<IndexSlot>();
  ClearIndex();
}

void TxIndex::ClearSlot(int slot) {
  IndexSlot& s = *slots_.at(size_t(slot - 1));
  s.SlotFile.clear();
  s.SlotReadPos = 0;
  s.Stamp = FileStamp{};
  s.Fresh.fill(false);
  for (WorkerList& list : s.Entries) {
    // Only the first Count items were ever written since the last clear.
    const int32_t used = list.Count < 0 ? kMaxItems : (list.Count > kMaxItems ? kMaxItems : list.Count);
    for (int32_t i = 0; i < used; ++i) list.Items[size_t(i)] = IndexItem{};
    list.Count = 0;
    list.Dropped = 0;
  }
}

void TxIndex::ClearIndex() {
  currentSlot_ = 0;
  lastAssignedSlot_ = 0;
  ClearSlot(1);
  ClearSlot(2);
}

std::filesystem::path TxIndex::SelectMonthFile(const Settings& settings, std::string_view date, FileAccess& fs) {
  std::filesystem::path path = MonthFileName(settings, date);
  SelectPath(path, fs.SizeOf(path));
  return path;
}

void TxIndex::SelectPath(const std::filesystem::path& path, int64_t size) {
  int chosen = 0;
  for (int s = 1; s <= 2; ++s) {
    IndexSlot& slot = *slots_[size_t(s - 1)];
    if (!slot.SlotFile.empty() && slot.SlotFile == path) {
      currentSlot_ = s;
      if (size >= slot.SlotReadPos) return;
      chosen = s;  // the file shrank: rebuild this slot from the start
      break;
    }
  }
  if (chosen == 0) {
    chosen = lastAssignedSlot_ == 1 ? 2 : 1;
    lastAssignedSlot_ = chosen;
  }
  ClearSlot(chosen);
  currentSlot_ = chosen;
  IndexSlot& slot = *slots_[size_t(chosen - 1)];
  slot.SlotFile = path;
  slot.SlotReadPos = 0;
}

namespace {

// The size SizeOf gives for what a look saw: 0 when nothing readable is there.
int64_t LookedSize(const FileLook& look) { return look.status.state == FileState::Regular ? look.status.size : 0; }

}  // namespace

void TxIndex::SelectLooked(const MonthFileLook& file, bool afterScan) {
  if (afterScan) {
    for (int s = 1; s <= 2; ++s) {
      if (slots_[size_t(s - 1)]->SlotFile == file.path && !file.path.empty()) {
        currentSlot_ = s;
        return;
      }
    }
  }
  SelectPath(file.path, LookedSize(file.look));
}

void TxIndex::ScanIfGrown(const std::filesystem::path& path, int64_t size, const Settings& settings,
                          const std::string& monthDate, FileAccess& fs, DecodeContext& ctx, bool& cacheBuilt,
                          TTransRec& rec, const PumpCallback& pump, const bool* exitRequested, int64_t& counter,
                          bool& stop) {
  IndexSlot& slot = *slots_[size_t(currentSlot_ - 1)];
  if (size <= slot.SlotReadPos) return;
  std::unique_ptr<ReadableFile> file = fs.OpenRead(path);
  if (!file || !file->Seek(slot.SlotReadPos)) return;
  if (!cacheBuilt) {
    if (!cache_) cache_ = std::make_unique<DecodeCache>();
    cache_->Build(settings);
    cacheSettings_ = &settings;
    ctx.cache = cache_.get();
    cacheBuilt = true;
  }
  ScanTail(*file, slot, monthDate, ctx, rec, pump, exitRequested, counter, stop);
}

void TxIndex::IndexNewRecords(const Settings& settings, std::string_view periodStart, std::string_view periodEnd,
                              FileAccess& fs, TTransRec& rec, const PumpCallback& pump, const bool* exitRequested) {
  DecodeContext ctx;
  ctx.settings = &settings;
  bool cacheBuilt = false;
  int64_t counter = 0;
  bool stop = false;

  for (const MonthYear& month : MonthsOfPeriod(periodStart, periodEnd)) {
    if (stop) break;
    std::string monthDate = MonthFileDate(periodStart, month);
    std::filesystem::path path = SelectMonthFile(settings, monthDate, fs);
    ScanIfGrown(path, fs.SizeOf(path), settings, monthDate, fs, ctx, cacheBuilt, rec, pump, exitRequested, counter,
                stop);
  }
}

void TxIndex::IndexNewRecords(const Settings& settings, const std::vector<MonthFileLook>& looks, FileAccess& fs,
                              TTransRec& rec, const PumpCallback& pump, const bool* exitRequested) {
  DecodeContext ctx;
  ctx.settings = &settings;
  bool cacheBuilt = false;
  int64_t counter = 0;
  bool stop = false;

  for (size_t k = 0; k < looks.size() && !stop; ++k) {
    SelectLooked(looks[k], /*afterScan=*/false);
    ScanIfGrown(looks[k].path, LookedSize(looks[k].look), settings, looks[k].monthDate, fs, ctx, cacheBuilt, rec,
                pump, exitRequested, counter, stop);
  }
}

MonthFileLook TxIndex::LookMonthFile(const Settings& settings, std::string_view date, FileAccess& fs,
                                     const DirectoryLook& dir) {
  MonthFileLook out;
  out.monthDate = std::string(date);
  const std::filesystem::path monthDir = settings.MonthDir();
  const std::string name = MonthFileBaseName(date);
  out.path = monthDir / name;
  out.look = fs.Look(out.path);
  if (out.look.status.state == FileState::Regular) return out;  // there under its own name
  if (out.look.status.state == FileState::Missing) {
    const std::filesystem::path other = names_.OtherCase(monthDir, name, dir.stamp);
    if (other.empty()) return out;  // nowhere, in any case
    FileLook look = fs.Look(other);
    if (look.status.state != FileState::Missing) {
      out.path = other;
      out.look = look;
      return out;
    }
    names_.Forget();  // the listing is older than the directory
  }
  // Something other than a regular file at the name: as MonthFileName has it.
  out.path = MonthFileName(settings, date);
  out.look = fs.Look(out.path);
  return out;
}

bool TxIndex::MarkerPending(const Settings& settings, int worker, FileAccess& fs, const DirectoryLook& dir) {
  if (worker < 1 || worker > kMaxWorkers) return false;
  const std::filesystem::path monthDir = settings.MonthDir();
  WorkerView w = settings.Worker(worker);
  for (int which = 1; which <= 2; ++which) {
    const std::string card = NormalizeCardText(which == 1 ? w.Card1Text() : w.Card2Text());
    if (!IsMarkerCardText(card)) continue;
    const std::string name = "C" + ZeroPadTo(card, 4) + ".upd";
    const FileLook look = fs.Look(monthDir / name);
    if (look.status.state == FileState::Regular) return true;
    if (look.status.state == FileState::Missing) {
      const std::filesystem::path other = names_.OtherCase(monthDir, name, dir.stamp);
      if (!other.empty() && fs.Exists(other)) return true;
      continue;
    }
    // Something other than a regular file at the name: as MarkerPath has it.
    const std::filesystem::path marker = MarkerPath(settings, worker, which);
    if (!marker.empty() && fs.Exists(marker)) return true;
  }
  return false;
}

std::filesystem::path DirectoryNames::OtherCase(const std::filesystem::path& dir, const std::string& name,
                                                const FileStamp& dirStamp) {
  const bool current = listed_ && dirStamp.trusted && dir == dir_ && dirStamp.SameFileState(stamp_);
  if (!current) {
    listed_ = false;
    entries_.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) entries_.push_back(it->path());
    // The listing vouches for the directory only when it was read whole
    // and the directory's stamp (taken before it) can be trusted.
    if (!ec && dirStamp.trusted) {
      listed_ = true;
      dir_ = dir;
      stamp_ = dirStamp;
    }
  }
  for (const std::filesystem::path& entry : entries_) {
    // Compared as UTF-8: a Windows name need not fit the local code page.
    const std::u8string text = entry.filename().u8string();
    if (SameNameNoCase(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), name)) return entry;
  }
  return {};
}

namespace {

// Splits a month file from `start` into its lines as the reading rule of the
// format has them: 30 characters and CR LF, otherwise up to the next CR LF.
// onLine(line, position) receives every line that may hold a record (and the
// whole record that ends a longer line, at its own position); onSkipped() a
// line longer than the buffer, which never holds one. A last line without
// CR LF is left for the next scan. Stops when `stop` turns true; returns the
// position after the last complete line.
// onRun(records, count, position) receives a run of `count` whole records of
// 32 bytes in a row (each ending in LF, where the common case is tested),
// and returns how many of them it took (fewer only when `stop` turned true).
template <class OnLine, class OnRun, class OnSkipped>
int64_t SplitRecordLines(ReadableFile& file, std::vector<char>& buffer, int64_t start, const bool& stop, OnLine onLine,
                         OnRun onRun, OnSkipped onSkipped) {
  char* buf = buffer.data();
  const size_t cap = buffer.size();
  int64_t base = start;  // file offset of buf[0]
  size_t have = 0, p = 0;
  bool eof = false;
  int64_t done = start;      // end of the last complete line
  bool inLongLine = false;   // skipping a line longer than the buffer
  int64_t longLineStart = 0;

  auto refill = [&]() {
    if (p > 0) {
      std::memmove(buf, buf + p, have - p);
      base += int64_t(p);
      have -= p;
      p = 0;
    }
    if (have == cap) return;
    int64_t n = file.Read(buf + have, int64_t(cap - have));
    if (n <= 0)
      eof = true;  // the end, or a read error: what was read completely stays indexed
    else
      have += size_t(n);
  };

  while (!stop) {
    while (!eof && have - p < size_t(kRecordBytes)) refill();
    size_t avail = have - p;
    if (avail == 0) break;
    if (base + int64_t(p) > INT32_MAX - 2 * int64_t(cap)) break;  // positions are 32-bit
    const char* r = buf + p;
    // The common case: 30 characters and CR LF, as many in a row as the
    // buffer holds (and the 32-bit positions allow).
    if (!inLongLine && avail >= size_t(kRecordBytes) && r[kRecordBytes - 1] == '\n') {
      const int64_t limit = INT32_MAX - 2 * int64_t(cap);  // last start a position may have
      size_t maxRun = avail / size_t(kRecordBytes);
      const int64_t startsLeft = (limit - (base + int64_t(p))) / kRecordBytes + 1;
      if (int64_t(maxRun) > startsLeft) maxRun = size_t(startsLeft);
      size_t n = 1;
      while (n < maxRun && r[n * size_t(kRecordBytes) + size_t(kRecordBytes) - 1] == '\n') ++n;
      const size_t taken = onRun(r, n, base + int64_t(p));
      p += taken * size_t(kRecordBytes);
      done = base + int64_t(p);
      continue;
    }
    // Any other line: up to the next CR LF.
    size_t from = p + 1;
    size_t lf = 0;
    bool found = false;
    while (from < have) {
      const void* q = std::memchr(buf + from, '\n', have - from);
      if (!q) break;
      size_t i = size_t(static_cast<const char*>(q) - buf);
      if (buf[i - 1] == '\r') {
        lf = i;
        found = true;
        break;
      }
      from = i + 1;
    }
    if (found) {
      int64_t lineStart = inLongLine ? longLineStart : base + int64_t(p);
      int64_t lineEnd = base + int64_t(lf) + 1;  // after the LF
      int64_t lineChars = lineEnd - 2 - lineStart;
      if (!inLongLine) onLine(std::string_view(r, size_t(lineChars)), lineStart);
      else onSkipped();  // longer than any record: counted, never indexed
      // A line longer than a record that ends in a whole record: the
      // remains of a record that was never completed, followed by a record
      // appended after it. The record is taken at its own position.
      if (lineChars > kRecordChars) {
        size_t recordStart = lf + 1 - size_t(kRecordBytes);
        onLine(std::string_view(buf + recordStart, kRecordChars), base + int64_t(recordStart));
      }
      inLongLine = false;
      p = lf + 1;
      done = base + int64_t(p);
      continue;
    }
    if (eof) break;  // a last line without CR LF yet: left for the next scan
    if (p == 0 && have == cap) {
      // No line end in a whole buffer: keep only the last bytes (a record
      // may end there) and go on looking for the line end.
      if (!inLongLine) {
        inLongLine = true;
        longLineStart = base;
      }
      size_t keep = size_t(kRecordBytes);
      std::memmove(buf, buf + have - keep, keep);
      base += int64_t(have - keep);
      have = keep;
    }
    refill();
  }
  return done;
}

}  // namespace

void TxIndex::ScanTail(ReadableFile& file, IndexSlot& slot, const std::string& monthDate, const DecodeContext& ctx,
                       TTransRec& rec, const PumpCallback& pump, const bool* exitRequested, int64_t& counter,
                       bool& stop) {
  if (buffer_.size() != kScanBufferBytes) buffer_.assign(kScanBufferBytes, '\0');

  // Records that carry no date (F, M, R) are filed under the month of the
  // record before them; at the start of the tail that is the file's month.
  rec.IndexMonthDate = monthDate;
  const char* monthKey = monthDate.data() + 3;  // "mm/yy"

  constexpr size_t kWorkerBytes = size_t(kMaxItems) * kRecordChars;
  if (!slot.Records) slot.Records.reset(new char[size_t(kMaxWorkers + 1) * kWorkerBytes]);
  char* const records = slot.Records.get();

  // The counts of the lists, kept together while scanning (the lists
  // themselves are large; a full list is then never touched again).
  std::array<int32_t, kMaxWorkers + 1> counts;
  for (size_t w = 0; w <= size_t(kMaxWorkers); ++w) {
    int32_t c = slot.Entries[w].Count;
    counts[w] = c < 0 ? 0 : (c > kMaxItems ? kMaxItems : c);
  }

  // The stamp was taken before the first byte of this tail was read. When
  // the file changed since the kept records were read, they no longer
  // vouch for it: only a worker whose every record comes from this tail
  // has his records fresh.
  const FileStamp stamp = file.Stamp();
  if (!stamp.trusted || !stamp.SameFileState(slot.Stamp)) {
    for (size_t w = 0; w <= size_t(kMaxWorkers); ++w) slot.Fresh[w] = stamp.trusted && counts[w] == 0;
    slot.Stamp = stamp;
  }

  // Every line read lets the caller's window breathe and may end the scan.
  int64_t untilPump = 100 - counter % 100;  // lines until the window's next turn
  auto pace = [&]() __attribute__((always_inline)) {
    ++counter;
    if (--untilPump == 0) {
      untilPump = 100;
      if (pump) pump();
    }
    if (exitRequested && *exitRequested) stop = true;
  };
  // A record of this file's month is filed in its worker's list.
  std::array<int32_t, kMaxWorkers + 1> dropped{};
  auto fileUnder = [&](int w, int64_t position, std::string_view line, bool special) __attribute__((always_inline)) {
    int32_t& c = counts[size_t(w)];
    if (c < kMaxItems) {
      slot.Entries[size_t(w)].Items[size_t(c)] = IndexItem{int32_t(position), special};
      std::memcpy(records + size_t(w) * kWorkerBytes + size_t(c) * kRecordChars, line.data(), kRecordChars);
      ++c;
    } else {
      ++dropped[size_t(w)];  // counted, so the worker can be told
    }
  };
  // The common punch is compared in place and leaves its date, worker and
  // kind in these until the shared record needs them: before the decoder
  // reads a record that may take the date of the one before, and at the end.
  const DecodeCache* cache = ctx.cache;
  bool pending = false, pendingAccepted = false;
  uint64_t pendingDate = 0, acceptedDate = 0;
  int pendingWorker = 0;
  int64_t pendingPosition = 0;
  char pendingKind = 0;
  auto flush = [&]() {
    if (!pending) return;
    rec.Position = int32_t(pendingPosition);
    rec.Kind = pendingKind;
    rec.IsSpecial = false;
    rec.Worker = int16_t(pendingWorker);
    rec.Date.resize(8);
    std::memcpy(rec.Date.data(), &pendingDate, 8);
    if (pendingAccepted) {
      rec.IndexMonthDate.resize(8);
      std::memcpy(rec.IndexMonthDate.data(), &acceptedDate, 8);
    }
    pending = pendingAccepted = false;
  };
  uint16_t monthWord;  // "mm" of the file's month
  uint16_t yearWord;   // "yy"
  std::memcpy(&monthWord, monthKey, 2);
  std::memcpy(&yearWord, monthKey + 3, 2);
  const bool monthKeyPlain = monthKey[2] == '/';
  auto index = [&](std::string_view line, int64_t position) __attribute__((always_inline)) {
    const char* p = line.data();
    int w = 0;
    uint64_t date = 0;
    const int fast = (cache && line.size() == size_t(kRecordChars)) ? ClassifyPunchForIndex(p, *cache, w, date) : -1;
    if (fast >= 0) {
      pending = true;
      pendingDate = date;
      pendingWorker = w;
      pendingKind = p[29];
      pendingPosition = position;
      if (fast == 1) {
        pendingAccepted = true;
        acceptedDate = date;
        uint16_t mm, yy;
        std::memcpy(&mm, p + 17, 2);
        std::memcpy(&yy, p + 20, 2);
        if (mm == monthWord && yy == yearWord && monthKeyPlain && w <= kMaxWorkers) fileUnder(w, position, line, false);
      }
      pace();
      return;
    }
    flush();
    rec.Position = int32_t(position);
    if (DecodeForIndex(line, rec, ctx)) {
      const int dw = rec.Worker;
      const std::string& d = rec.IndexMonthDate;
      if (dw >= 1 && dw <= kMaxWorkers && d.size() >= 8) {
        const char* m = d.data() + 3;
        if (m[0] == monthKey[0] && m[1] == monthKey[1] && m[3] == monthKey[3] && m[4] == monthKey[4] &&
            m[2] == monthKey[2]) {
          fileUnder(dw, position, line, rec.IsSpecial);
        }
      }
    }
    pace();
  };

  // A run of whole records, each as `index` takes it, in one loop.
  auto indexRun = [&](const char* r, size_t n, int64_t position) {
    size_t i = 0;
    while (i < n) {
      index(std::string_view(r + i * size_t(kRecordBytes), kRecordChars), position + int64_t(i) * kRecordBytes);
      ++i;
      if (stop) break;
    }
    return i;
  };

  if (exitRequested && *exitRequested) stop = true;
  const int64_t done = SplitRecordLines(file, buffer_, slot.SlotReadPos, stop, index, indexRun, pace);
  flush();
  for (size_t w = 0; w <= size_t(kMaxWorkers); ++w) {
    slot.Entries[w].Count = counts[w];
    slot.Entries[w].Dropped += dropped[w];
  }
  slot.SlotReadPos = done;
}

const WorkerList& TxIndex::WorkerItems(int worker) const {
  if (currentSlot_ < 1 || currentSlot_ > 2 || worker < 1 || worker > kMaxWorkers) return EmptyList();
  return slots_[size_t(currentSlot_ - 1)]->Entries[size_t(worker)];
}

IndexSlot* TxIndex::CurrentSlotPtr() const {
  if (currentSlot_ < 1 || currentSlot_ > 2) return nullptr;
  return slots_[size_t(currentSlot_ - 1)].get();
}

const char* TxIndex::KeptRecords(int worker, const FileStamp& now) const {
  const IndexSlot* slot = CurrentSlotPtr();
  if (!slot || worker < 1 || worker > kMaxWorkers || !slot->Records) return nullptr;
  if (!now.trusted || !slot->Fresh[size_t(worker)] || !now.SameFileState(slot->Stamp)) return nullptr;
  return slot->Records.get() + size_t(worker) * size_t(kMaxItems) * kRecordChars;
}

void TxIndex::KeepRecord(int worker, int i, std::string_view record) {
  IndexSlot* slot = CurrentSlotPtr();
  if (!slot || worker < 1 || worker > kMaxWorkers || i < 0 || i >= kMaxItems || !slot->Records ||
      record.size() != size_t(kRecordChars))
    return;
  std::memcpy(slot->Records.get() + (size_t(worker) * size_t(kMaxItems) + size_t(i)) * kRecordChars, record.data(),
              kRecordChars);
}

void TxIndex::MarkRead(int worker, const FileStamp& now) {
  IndexSlot* slot = CurrentSlotPtr();
  if (!slot || worker < 1 || worker > kMaxWorkers || !slot->Records) return;
  if (!now.SameFileState(slot->Stamp)) {
    // The file changed since the others' records were read.
    slot->Fresh.fill(false);
    slot->Stamp = now;
  }
  slot->Fresh[size_t(worker)] = now.trusted;
}

const DecodeCache* TxIndex::CacheFor(const Settings& settings) const {
  return cacheSettings_ == &settings ? cache_.get() : nullptr;
}

void TxIndex::Forget(const std::filesystem::path& path) {
  for (int s = 1; s <= 2; ++s) {
    if (slots_[size_t(s - 1)]->SlotFile != path) continue;
    ClearSlot(s);
    slots_[size_t(s - 1)]->SlotFile = path;  // keeps its slot, read again from the start
  }
}

std::filesystem::path MarkerPath(const Settings& settings, int worker, int which) {
  if (worker < 1 || worker > kMaxWorkers || (which != 1 && which != 2)) return {};
  WorkerView w = settings.Worker(worker);
  std::string card = NormalizeCardText(which == 1 ? w.Card1Text() : w.Card2Text());
  if (!IsMarkerCardText(card)) return {};
  return FindFileNoCase(settings.MonthDir(), "C" + ZeroPadTo(card, 4) + ".upd");
}

void DeleteAllMarkers(const Settings& settings, FileAccess& fs) {
  std::error_code ec;
  std::filesystem::directory_iterator it(settings.MonthDir(), ec), end;
  if (ec) return;
  std::vector<std::filesystem::path> markers;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::u8string entry = it->path().filename().u8string();
    if (IsMarkerFileName(std::string(entry.begin(), entry.end()))) markers.push_back(it->path());
  }
  for (const auto& path : markers) fs.Remove(path);
}

}  // namespace dz
