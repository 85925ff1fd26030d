// The transaction index and the change markers.
//
// A month file grows while we read it: the clocks and other workstations
// append records at any moment. The scan therefore moves its read position
// only past complete lines; a record still being written at the end of the
// file is read whole at the next scan instead of being skipped half read.
#include "store/tx_index.h"

#include <climits>
#include <cstring>
#include <optional>
#include <system_error>

#include "store/record_lines.h"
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

constexpr size_t kWorkerBytes = size_t(kMaxItems) * kRecordChars;

// Where the kept records of worker `w` start in the slot; null when the
// slot does not file that worker or has none kept.
char* WorkerRecords(const IndexSlot& slot, int w) {
  if (!slot.Records || w < 1 || w > kMaxWorkers) return nullptr;
  if (slot.FiledWorker != 0) return w == slot.FiledWorker ? slot.Records.get() : nullptr;
  return slot.Records.get() + size_t(w) * kWorkerBytes;
}

bool IsMarkerFileName(const std::string& name) {
  if (name.size() < 5 || Lower(name[0]) != 'c') return false;
  const char* tail = name.data() + name.size() - 4;
  return tail[0] == '.' && Lower(tail[1]) == 'u' && Lower(tail[2]) == 'p' && Lower(tail[3]) == 'd';
}

}  // namespace

void WorkerLists::Make(int only) {
  only_ = only;
  lists_.reset(new WorkerList[only != 0 ? 1 : size_t(kMaxWorkers) + 1]);
}

const WorkerList& WorkerLists::Cleared() { return EmptyList(); }

TxIndex::TxIndex() {
  // A slot is made when a month file is first given to it, and its lists
  // (half a megabyte for every worker's) when it first files records; a
  // period within one calendar month never needs the second slot.
  // Every item starts cleared (IndexItem's defaults), so a clear need only
  // reset the items in use.
  ClearIndex();
}

void TxIndex::ClearSlot(int slot) {
  const std::unique_ptr<IndexSlot>& made = slots_.at(size_t(slot - 1));
  if (!made) return;  // never used: as cleared
  IndexSlot& s = *made;
  s.SlotFile.clear();
  s.SlotReadPos = 0;
  s.Stamp = FileStamp{};
  s.Fresh.fill(false);
  for (size_t w = 0; w <= size_t(kMaxWorkers); ++w) {
    WorkerList* made = s.Entries.Find(w);
    if (!made) continue;
    WorkerList& list = *made;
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
    if (!slots_[size_t(s - 1)]) continue;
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
  if (!slots_[size_t(chosen - 1)]) slots_[size_t(chosen - 1)] = std::make_unique<IndexSlot>();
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
  FileWhatIsAsked(slot);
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

void TxIndex::FileWhatIsAsked(IndexSlot& slot) {
  const int want = onlyWorker_ && *onlyWorker_ >= 1 && *onlyWorker_ <= kMaxWorkers ? *onlyWorker_ : 0;
  if (slot.FiledWorker == want || (slot.FiledWorker == 0 && slot.SlotReadPos != 0)) return;
  const std::filesystem::path path = slot.SlotFile;
  Forget(path);
  slot.FiledWorker = want;
  slot.Records.reset();  // its size follows what the slot files
  slot.Entries.Release();
}

namespace {

// The run loop: the records from `p` up to `end` through the fast path,
// onFile(worker, record) for each punch of the file's month to file. Stops
// at the first record the fast path leaves to others (the decoder, or the
// splitter when it does not end in LF) and returns it, `end` when there is
// none. `lastFast` and `acceptedDate` receive the last punch of the fast
// path and the date of the last one accepted, when there are such.
template <class OnFile>
[[gnu::always_inline]] inline const char* ClassifyRun(const char* p, const char* end, const PunchTables& tables,
                                                      OnFile onFile, const char*& lastFast, uint64_t& acceptedDate) {
  const PunchLookup lookup = tables.Lookup();
  const char* last = lastFast;
  uint64_t accepted = acceptedDate;
  for (; p != end; p += kRecordBytes) {
    const PunchRecord punch = ClassifyPunchRecord(p, lookup);
    if (punch.result < 0) [[unlikely]]
      break;
    last = p;
    if (punch.result == 1) {
      accepted = punch.date;
      if (punch.inMonth && punch.worker <= kMaxWorkers) [[likely]]
        onFile(punch.worker, p);
    }
  }
  lastFast = last;
  acceptedDate = accepted;
  return p;
}

// The end of a run of the fast path that stopped at `p` (started at
// `start`): its last punch and, found backwards from there, the date of the
// last one accepted (most are), as ClassifyRun leaves them. Returns `p`.
[[gnu::always_inline]] inline const char* LastAcceptedOf(const char* start, const char* p, const PunchLookup& lookup,
                                                         const char*& lastFast, uint64_t& acceptedDate) {
  if (p == start) return p;
  lastFast = p - kRecordBytes;
  for (const char* q = p; q != start;) {
    q -= kRecordBytes;
    const PunchRecord punch = FinishPunchRecord(q, lookup);
    if (punch.result == 1) {
      acceptedDate = punch.date;
      break;
    }
  }
  return p;
}

// The run loop of a slot that files one worker whose cards are the words
// `card0` and `card1` (their four digits as they stand in a record): the
// records from `p` up to `end` tested as ClassifyRun tests them, but only
// those of his cards looked further up. Stops and leaves the same as
// ClassifyRun.
template <class OnFile>
[[gnu::always_inline]] inline const char* ClassifyRunOne(const char* p, const char* end, const PunchTables& tables,
                                                         uint32_t card0, uint32_t card1, OnFile onFile,
                                                         const char*& lastFast, uint64_t& acceptedDate) {
  const PunchLookup lookup = tables.Lookup();
  const char* const start = p;
  for (; p != end; p += kRecordBytes) {
    if (!PunchBytesOk(p)) [[unlikely]]
      break;
    uint32_t card;
    std::memcpy(&card, p + 5, 4);
    if (card == card0 || card == card1) [[unlikely]] {
      const PunchRecord punch = FinishPunchRecord(p, lookup);
      if (punch.result == 1 && punch.inMonth) onFile(punch.worker, p);
    }
  }
  return LastAcceptedOf(start, p, lookup, lastFast, acceptedDate);
}

#if defined(DZ_SCAN_AVX2)
// ClassifyRun compiled for AVX2 (the same loop, a record in one register).
template <class OnFile>
__attribute__((target("avx2"))) const char* ClassifyRunAvx2(const char* p, const char* end,
                                                             const PunchTables& tables, OnFile onFile,
                                                             const char*& lastFast, uint64_t& acceptedDate) {
  const PunchLookup lookup = tables.Lookup();
  const char* last = lastFast;
  uint64_t accepted = acceptedDate;
  for (; p != end; p += kRecordBytes) {
    const PunchRecord punch = ClassifyPunchRecordAvx2(p, lookup);
    if (punch.result < 0) [[unlikely]]
      break;
    last = p;
    if (punch.result == 1) {
      accepted = punch.date;
      if (punch.inMonth && punch.worker <= kMaxWorkers) [[likely]]
        onFile(punch.worker, p);
    }
  }
  lastFast = last;
  acceptedDate = accepted;
  return p;
}

// ClassifyRunOne compiled for AVX2.
template <class OnFile>
__attribute__((target("avx2"))) const char* ClassifyRunOneAvx2(const char* p, const char* end,
                                                                const PunchTables& tables, uint32_t card0,
                                                                uint32_t card1, OnFile onFile, const char*& lastFast,
                                                                uint64_t& acceptedDate) {
  const PunchLookup lookup = tables.Lookup();
  const char* const start = p;
  for (; p != end; p += kRecordBytes) {
    if (!PunchBytesOkAvx2(p)) [[unlikely]]
      break;
    uint32_t card;
    std::memcpy(&card, p + 5, 4);
    if (card == card0 || card == card1) [[unlikely]] {
      const PunchRecord punch = FinishPunchRecord(p, lookup);
      if (punch.result == 1 && punch.inMonth) onFile(punch.worker, p);
    }
  }
  return LastAcceptedOf(start, p, lookup, lastFast, acceptedDate);
}

bool wideScanAllowed = true;

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && wideScanAllowed;
}
#endif

// The run loop of the processor's width: every punch filed by `onFile`,
// or, with `cards` (the two card words of a slot filing one worker), only
// that worker's.
template <class OnFile>
const char* RunLoop(const char* p, const char* end, const PunchTables& tables, const uint32_t* cards, OnFile onFile,
                    const char*& lastFast, uint64_t& acceptedDate) {
#if defined(DZ_SCAN_AVX2)
  if (HasAvx2())
    return cards ? ClassifyRunOneAvx2(p, end, tables, cards[0], cards[1], onFile, lastFast, acceptedDate)
                 : ClassifyRunAvx2(p, end, tables, onFile, lastFast, acceptedDate);
#endif
  return cards ? ClassifyRunOne(p, end, tables, cards[0], cards[1], onFile, lastFast, acceptedDate)
               : ClassifyRun(p, end, tables, onFile, lastFast, acceptedDate);
}

}  // namespace

void AllowWideScan(bool allow) {
#if defined(DZ_SCAN_AVX2)
  wideScanAllowed = allow;
#else
  (void)allow;
#endif
}

void TxIndex::ScanTail(ReadableFile& file, IndexSlot& slot, const std::string& monthDate, const DecodeContext& ctx,
                       TTransRec& rec, const PumpCallback& pump, const bool* exitRequested, int64_t& counter,
                       bool& stop) {
  static_assert(kScanBufferBytes <= kMaxScanBufferBytes, "positions past the last line start must stay 32-bit");
  if (buffer_.size() != kScanBufferBytes) buffer_.assign(kScanBufferBytes, '\0');

  // Records that carry no date (F, M, R) are filed under the month of the
  // record before them; at the start of the tail that is the file's month.
  rec.IndexMonthDate = monthDate;
  const char* monthKey = monthDate.data() + 3;  // "mm/yy"

  const int only = slot.FiledWorker;  // 0: every worker's records are filed
  if (!slot.Records) slot.Records.reset(new char[only != 0 ? kWorkerBytes : size_t(kMaxWorkers + 1) * kWorkerBytes]);
  char* const records = slot.Records.get();
  if (!slot.Entries.Made()) slot.Entries.Make(only);

  // How many records of each worker's month the lists have met, kept
  // together while scanning (the lists themselves are large; a full list is
  // then never touched again). Those beyond kMaxItems are the dropped ones.
  std::array<uint32_t, kMaxWorkers + 1> met;
  for (size_t w = 0; w <= size_t(kMaxWorkers); ++w) {
    int32_t c = slot.Entries[w].Count;
    met[w] = uint32_t(c < 0 ? 0 : (c > kMaxItems ? kMaxItems : c));
  }

  // The stamp was taken before the first byte of this tail was read. When
  // the file changed since the kept records were read, they no longer
  // vouch for it: only a worker whose every record comes from this tail
  // has his records fresh.
  const FileStamp stamp = file.Stamp();
  if (!stamp.trusted || !stamp.SameFileState(slot.Stamp)) {
    for (size_t w = 0; w <= size_t(kMaxWorkers); ++w)
      slot.Fresh[w] = stamp.trusted && met[w] == 0 && (only == 0 || int(w) == only);
    slot.Stamp = stamp;
  }

  // Every line read lets the caller's window breathe and may end the scan:
  // the window's turn comes every 100 lines, and the end is looked for after
  // each turn (nothing else can request it while the scan runs).
  int64_t untilPump = 100 - counter % 100;  // lines until the window's next turn
  auto paceLines = [&](int64_t lines) {
    counter += lines;
    untilPump -= lines;
    if (untilPump == 0) {
      untilPump = 100;
      if (pump) pump();
    }
    if (exitRequested && *exitRequested) stop = true;
  };
  auto pace = [&]() { paceLines(1); };
  // A record of this file's month is filed in its worker's list.
  auto fileUnder = [&](int w, int64_t position, const char* line, bool special) __attribute__((always_inline)) {
    if (only != 0 && w != only) return;
    const uint32_t c = met[size_t(w)]++;
    if (c < uint32_t(kMaxItems)) {
      slot.Entries.Find(size_t(w))->Items[c] = IndexItem{int32_t(position), special};
      std::memcpy(records + (only != 0 ? 0 : size_t(w) * kWorkerBytes) + size_t(c) * kRecordChars, line,
                  kRecordChars);
    }
  };

  // The full decoder, for every line the fast path leaves to it.
  const DecodeCache* cache = ctx.cache;
  auto decode = [&](std::string_view line, int64_t position) {
    rec.Position = int32_t(position);
    if (DecodeForIndex(line, rec, ctx)) {
      const int dw = rec.Worker;
      const std::string& d = rec.IndexMonthDate;
      if (dw >= 1 && dw <= kMaxWorkers && d.size() >= 8) {
        const char* m = d.data() + 3;
        if (m[0] == monthKey[0] && m[1] == monthKey[1] && m[3] == monthKey[3] && m[4] == monthKey[4] &&
            m[2] == monthKey[2]) {
          fileUnder(dw, position, line.data(), rec.IsSpecial);
        }
      }
    }
  };
  // A line as the splitter gives it (not in a run of 32-byte records).
  auto index = [&](std::string_view line, int64_t position) {
    if (cache) {
      const int fast = DecodePunchForIndex(line, rec, *cache);
      if (fast >= 0) {
        rec.Position = int32_t(position);
        if (fast == 1) {
          const char* m = line.data() + 17;  // "mm-yy"
          if (m[0] == monthKey[0] && m[1] == monthKey[1] && m[3] == monthKey[3] && m[4] == monthKey[4] &&
              monthKey[2] == '/' && rec.Worker <= kMaxWorkers)
            fileUnder(rec.Worker, position, line.data(), false);
        }
        pace();
        return;
      }
    }
    decode(line, position);
    pace();
  };

  // Records of a run, up to `n` of them, as `index` would take them one by
  // one. The shared record is written only before the decoder reads it (a
  // record may take the date of the one before) and at the end: until then
  // the last punch of the fast path and the date of the last one accepted
  // are remembered here. Returns how many records were taken: fewer only
  // when one does not end in LF.
  std::optional<PunchTables> tables;
  if (cache) tables.emplace(*cache, monthKey);
  // A slot filing one worker of one or two cards (as the words of their
  // four digits in a record) looks only the punches of those cards up.
  std::array<uint32_t, 2> cardWords{};
  const uint32_t* oneCards = nullptr;
  if (cache && only != 0) {
    int found = 0;
    for (int card = 0; card < 10000 && found <= 2; ++card) {
      if (cache->workerOfCard[size_t(card)] != only) continue;
      if (found < 2) {
        const char digits[4] = {char('0' + card / 1000), char('0' + card / 100 % 10), char('0' + card / 10 % 10),
                                char('0' + card % 10)};
        std::memcpy(&cardWords[size_t(found)], digits, 4);
      }
      ++found;
    }
    if (found == 1) cardWords[1] = cardWords[0];
    if (found <= 2) oneCards = cardWords.data();  // none: words no record's digits make
  }
  auto indexRecords = [&](const char* r, size_t n, int64_t position) {
    const char* lastFast = nullptr;
    uint64_t acceptedDate = 0;  // 0: none (a date of digits is never 0)
    auto flush = [&]() {
      if (!lastFast) return;
      rec.Position = int32_t(position + (lastFast - r));
      rec.Kind = lastFast[29];
      rec.IsSpecial = false;
      rec.Worker = int16_t(ClassifyPunchRecord(lastFast, *tables).worker);
      rec.Date.resize(8);
      std::memcpy(rec.Date.data(), lastFast + 14, 8);
      rec.Date[2] = rec.Date[5] = '/';
      if (acceptedDate != 0) {
        rec.IndexMonthDate.resize(8);
        std::memcpy(rec.IndexMonthDate.data(), &acceptedDate, 8);
        rec.IndexMonthDate[2] = rec.IndexMonthDate[5] = '/';
      }
      lastFast = nullptr;
      acceptedDate = 0;
    };
    // Files a punch as fileUnder does, from copies of what it needs (the
    // loop keeps them in registers).
    auto onFile = [counts = met.data(), lists = slot.Entries.All(), records, r, position](
                      int w, const char* p) __attribute__((always_inline)) {
      const uint32_t c = counts[size_t(w)]++;
      if (c < uint32_t(kMaxItems)) {
        lists[size_t(w)].Items[c] = IndexItem{int32_t(position + (p - r)), false};
        std::memcpy(records + size_t(w) * kWorkerBytes + size_t(c) * kRecordChars, p, kRecordChars);
      }
    };
    // The same for a slot that files one worker: the others' punches pass.
    auto onFileOne = [count = &met[size_t(only)], list = slot.Entries.Find(size_t(only)), records, r, position,
                      only](int w, const char* p) __attribute__((always_inline)) {
      if (w != only) [[likely]]
        return;
      const uint32_t c = (*count)++;
      if (c < uint32_t(kMaxItems)) {
        list->Items[c] = IndexItem{int32_t(position + (p - r)), false};
        std::memcpy(records + size_t(c) * kRecordChars, p, kRecordChars);
      }
    };
    auto run = [&](auto file) {
      const char* const end = r + n * size_t(kRecordBytes);
      const char* stopped = r;
      while (stopped != end) {
        stopped = RunLoop(stopped, end, *tables, oneCards, file, lastFast, acceptedDate);
        if (stopped == end || stopped[kRecordBytes - 1] != '\n') break;  // the splitter's
        flush();
        decode(std::string_view(stopped, kRecordChars), position + (stopped - r));
        stopped += kRecordBytes;
      }
      flush();
      return size_t(stopped - r) / size_t(kRecordBytes);
    };
    return only != 0 ? run(onFileOne) : run(onFile);
  };

  // A run of 32-byte records, taken a window's turn at a time.
  auto indexRun = [&](const char* r, size_t n, int64_t position) {
    size_t i = 0;
    while (i < n && !stop) {
      size_t part = n - i;
      if (pump && int64_t(part) > untilPump) part = size_t(untilPump);
      size_t got;
      if (cache) {
        got = indexRecords(r + i * size_t(kRecordBytes), part, position + int64_t(i) * kRecordBytes);
      } else {
        for (got = 0; got < part && r[(i + got) * size_t(kRecordBytes) + size_t(kRecordBytes) - 1] == '\n'; ++got)
          decode(std::string_view(r + (i + got) * size_t(kRecordBytes), kRecordChars),
                 position + int64_t(i + got) * kRecordBytes);
      }
      i += got;
      paceLines(int64_t(got));  // without a window, a whole run at once
      if (got < part) break;
    }
    return i;
  };

  if (exitRequested && *exitRequested) stop = true;
  const int64_t done = SplitRecordLines(file, buffer_, slot.SlotReadPos, stop, index, indexRun, pace);
  for (size_t w = 0; w <= size_t(kMaxWorkers); ++w) {
    WorkerList* list = slot.Entries.Find(w);
    if (!list) continue;  // a worker this slot does not file: nothing met
    const int32_t count = met[w] > uint32_t(kMaxItems) ? kMaxItems : int32_t(met[w]);
    list->Count = count;
    list->Dropped += int32_t(met[w] - uint32_t(count));
  }
  slot.SlotReadPos = done;
}

const WorkerList& TxIndex::WorkerItems(int worker) const {
  const IndexSlot* slot = CurrentSlotPtr();
  if (!slot || worker < 1 || worker > kMaxWorkers) return EmptyList();
  if (slot->FiledWorker != 0 && worker != slot->FiledWorker) return EmptyList();
  return slot->Entries[size_t(worker)];
}

IndexSlot* TxIndex::CurrentSlotPtr() const {
  if (currentSlot_ < 1 || currentSlot_ > 2) return nullptr;
  return slots_[size_t(currentSlot_ - 1)].get();
}

const char* TxIndex::KeptRecords(int worker, const FileStamp& now) const {
  const IndexSlot* slot = CurrentSlotPtr();
  if (!slot || !WorkerRecords(*slot, worker)) return nullptr;
  if (!now.trusted || !slot->Fresh[size_t(worker)] || !now.SameFileState(slot->Stamp)) return nullptr;
  return WorkerRecords(*slot, worker);
}

void TxIndex::KeepRecord(int worker, int i, std::string_view record) {
  IndexSlot* slot = CurrentSlotPtr();
  char* const kept = slot ? WorkerRecords(*slot, worker) : nullptr;
  if (!kept || i < 0 || i >= kMaxItems || record.size() != size_t(kRecordChars)) return;
  std::memcpy(kept + size_t(i) * kRecordChars, record.data(), kRecordChars);
}

void TxIndex::MarkRead(int worker, const FileStamp& now) {
  IndexSlot* slot = CurrentSlotPtr();
  if (!slot || !WorkerRecords(*slot, worker)) return;
  if (!now.SameFileState(slot->Stamp)) {
    // The file changed since the others' records were read.
    slot->Fresh.fill(false);
    slot->Stamp = now;
  }
  slot->Fresh[size_t(worker)] = now.trusted;
}

const IndexSlot& TxIndex::Slot(int slot) const {
  const std::unique_ptr<IndexSlot>& made = slots_.at(size_t(slot - 1));
  if (made) return *made;
  static const IndexSlot unused;  // a slot never used reads as a cleared one
  return unused;
}

const DecodeCache* TxIndex::CacheFor(const Settings& settings) const {
  return cacheSettings_ == &settings ? cache_.get() : nullptr;
}

void TxIndex::Forget(const std::filesystem::path& path) {
  for (int s = 1; s <= 2; ++s) {
    if (!slots_[size_t(s - 1)] || slots_[size_t(s - 1)]->SlotFile != path) continue;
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
