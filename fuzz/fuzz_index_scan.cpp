// The index scan over a whole month file. Invariants: every indexed
// position holds, as the file is, a record that the index's decoder gives
// to that worker and kind, and the record kept in memory for it is the
// file's 30 characters there; and a file scanned in two steps (its first lines,
// then the rest appended, as a growing file is) is indexed exactly as when
// scanned in one; and both agree with the reference, which decodes every
// line in turn (the lists, the dropped counts, where the scan stopped and
// what it left in the shared record); and an index filing one worker alone
// holds for him what the reference holds, and nothing for the others.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "store/tx_index.h"
#include "support/index_reference.h"

using namespace dz;

namespace {

const std::filesystem::path kDir = "/nonexistent-fuzz-data";

struct State {
  Settings settings;
  fuzz::MemoryFiles files;
  TxIndex one, two, single;
  int singleWorker = 0;
  State() { fuzz::BuildSettings(settings, kDir); }
};

// Scans April 2013 with `data` as its month file; returns the slot.
const IndexSlot& Scan(State& st, TxIndex& index, const std::string& data, TTransRec& rec) {
  st.files.files[(st.settings.MonthDir() / "m1304.wrk").string()] = data;
  index.IndexNewRecords(st.settings, "01/04/13", "30/04/13", st.files, rec);
  return index.Slot(index.CurrentSlot());
}
const IndexSlot& Scan(State& st, TxIndex& index, const std::string& data) {
  TTransRec rec;
  return Scan(st, index, data, rec);
}

// The slot as the reference has it, and the shared record as both leave it.
void CheckAgainstReference(const IndexSlot& slot, const TTransRec& rec, const test::ReferenceIndex& expected,
                           const TTransRec& ref) {
  DZ_FUZZ_CHECK(slot.SlotReadPos == expected.readPos, std::to_string(slot.SlotReadPos));
  DZ_FUZZ_CHECK(test::ScanState(rec) == test::ScanState(ref), test::ScanState(rec) + " | " + test::ScanState(ref));
  for (int w = 1; w <= kMaxWorkers; ++w) {
    const WorkerList& list = slot.Entries[size_t(w)];
    const auto& want = expected.lists[size_t(w)];
    DZ_FUZZ_CHECK(size_t(list.Count) == want.size() && list.Dropped == expected.dropped[size_t(w)], std::to_string(w));
    for (int i = 0; i < list.Count; ++i)
      DZ_FUZZ_CHECK(list.Items[size_t(i)].ItemPos == want[size_t(i)].first &&
                        list.Items[size_t(i)].ItemSpecial == want[size_t(i)].second,
                    std::to_string(w));
  }
}

void CheckPositions(const State& st, const IndexSlot& slot, const std::string& data) {
  DecodeContext ctx;
  ctx.settings = &st.settings;
  for (int w = 1; w <= kMaxWorkers; ++w) {
    const WorkerList& list = slot.Entries[size_t(w)];
    DZ_FUZZ_CHECK(list.Count >= 0 && list.Count <= kMaxItems, std::to_string(w));
    for (int i = 0; i < list.Count; ++i) {
      const IndexItem& item = list.Items[size_t(i)];
      DZ_FUZZ_CHECK(item.ItemPos >= 0 && size_t(item.ItemPos) + 30 <= data.size(), std::to_string(item.ItemPos));
      TTransRec rec;
      DZ_FUZZ_CHECK(DecodeForIndex(std::string_view(data).substr(size_t(item.ItemPos), 30), rec, ctx),
                    std::to_string(item.ItemPos));
      DZ_FUZZ_CHECK(rec.Worker == w && rec.IsSpecial == item.ItemSpecial, std::to_string(item.ItemPos));
      DZ_FUZZ_CHECK(slot.Records && std::memcmp(slot.Records.get() + (size_t(w) * kMaxItems + size_t(i)) * 30,
                                                data.data() + item.ItemPos, 30) == 0,
                    std::to_string(item.ItemPos));
    }
  }
  DZ_FUZZ_CHECK(slot.SlotReadPos >= 0 && size_t(slot.SlotReadPos) <= data.size(), "");
}

// A slot filing worker `only` alone against the reference: where it
// stopped, the shared record, his list, dropped count and kept records;
// the others' lists empty.
void CheckOneWorker(const IndexSlot& slot, const TTransRec& rec, const test::ReferenceIndex& expected,
                    const TTransRec& ref, const std::string& data, int only) {
  DZ_FUZZ_CHECK(slot.FiledWorker == only, std::to_string(slot.FiledWorker));
  DZ_FUZZ_CHECK(slot.SlotReadPos == expected.readPos, std::to_string(slot.SlotReadPos));
  DZ_FUZZ_CHECK(test::ScanState(rec) == test::ScanState(ref), test::ScanState(rec) + " | " + test::ScanState(ref));
  for (int w = 1; w <= kMaxWorkers; ++w) {
    const WorkerList& list = slot.Entries[size_t(w)];
    if (w != only) {
      DZ_FUZZ_CHECK(list.Count == 0 && list.Dropped == 0, std::to_string(w));
      continue;
    }
    const auto& want = expected.lists[size_t(w)];
    DZ_FUZZ_CHECK(size_t(list.Count) == want.size() && list.Dropped == expected.dropped[size_t(w)], std::to_string(w));
    for (int i = 0; i < list.Count; ++i) {
      DZ_FUZZ_CHECK(list.Items[size_t(i)].ItemPos == want[size_t(i)].first &&
                        list.Items[size_t(i)].ItemSpecial == want[size_t(i)].second,
                    std::to_string(w));
      DZ_FUZZ_CHECK(std::memcmp(slot.Records.get() + size_t(i) * 30, data.data() + want[size_t(i)].first, 30) == 0,
                    std::to_string(want[size_t(i)].first));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State* st = new State;
  if (size < 1) return 0;
  const size_t split = data[0];
  const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);

  // Any bytes at all, in one scan, and in two (the first of the bytes up
  // to `split` times 16); with the widest vectors the processor has or,
  // when `split` is odd, as on a processor without AVX2.
  AllowWideScan(split % 2 == 0);
  {
    st->one.ClearIndex();
    TTransRec rec, ref;
    test::ReferenceIndex expected;
    const IndexSlot& slot = Scan(*st, st->one, raw, rec);
    CheckPositions(*st, slot, raw);
    test::ReferenceScan(raw, 0, st->settings, "01/04/13", ref, expected);
    CheckAgainstReference(slot, rec, expected, ref);
  }
  // Filing one worker alone (one of one card, one of two cards, one not
  // employed, one employed from a date in the month), in one scan; the
  // index read the last input's bytes for the same worker (then it is
  // cleared) or for another (then it must read the file again by itself).
  {
    const int only = 1 + (split / 2) % 4;
    st->single.FileOnlyWorkerOf(&st->singleWorker);
    if (st->singleWorker == only) st->single.ClearIndex();
    st->singleWorker = only;
    TTransRec rec, ref;
    test::ReferenceIndex expected;
    const IndexSlot& slot = Scan(*st, st->single, raw, rec);
    test::ReferenceScan(raw, 0, st->settings, "01/04/13", ref, expected);
    CheckOneWorker(slot, rec, expected, ref, raw, only);
  }
  if (split * 16 < raw.size()) {
    st->one.ClearIndex();
    TTransRec rec, ref;
    test::ReferenceIndex expected;
    const std::string head = raw.substr(0, split * 16);
    Scan(*st, st->one, head, rec);
    test::ReferenceScan(head, 0, st->settings, "01/04/13", ref, expected);
    const IndexSlot& slot = Scan(*st, st->one, raw, rec);
    test::ReferenceScan(raw, expected.readPos, st->settings, "01/04/13", ref, expected);
    CheckAgainstReference(slot, rec, expected, ref);
  }

  // The same lines as a growing file: every line at least a record long, so
  // that the reading rule does not depend on how much of the file is there.
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    size_t end = raw.find("\r\n", from);
    std::string line = raw.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (line.size() < 30) line.resize(30, ' ');
    lines.push_back(line + "\r\n");
    if (end == std::string::npos) break;
    from = end + 2;
  }
  std::string whole, head;
  for (size_t i = 0; i < lines.size(); ++i) {
    whole += lines[i];
    if (i < split) head += lines[i];
  }
  st->one.ClearIndex();
  st->two.ClearIndex();
  const IndexSlot& a = Scan(*st, st->one, whole);
  Scan(*st, st->two, head);
  const IndexSlot& b = Scan(*st, st->two, whole);
  CheckPositions(*st, a, whole);
  DZ_FUZZ_CHECK(a.SlotReadPos == b.SlotReadPos, std::to_string(a.SlotReadPos) + " " + std::to_string(b.SlotReadPos));
  // Records without a date (F, M, R) are filed under the month of the record
  // before them, and a scan starts with the file's month: those may differ
  // when the steps part between them and the record they follow.
  auto dated = [&](const WorkerList& l) {
    std::vector<std::pair<int32_t, bool>> out;
    for (int i = 0; i < l.Count; ++i) {
      const char kind = whole[size_t(l.Items[size_t(i)].ItemPos) + 29];
      if (kind != 'F' && kind != 'M' && kind != 'R') out.emplace_back(l.Items[size_t(i)].ItemPos, l.Items[size_t(i)].ItemSpecial);
    }
    return out;
  };
  for (int w = 1; w <= kMaxWorkers; ++w)
    DZ_FUZZ_CHECK(dated(a.Entries[size_t(w)]) == dated(b.Entries[size_t(w)]), std::to_string(w));
  AllowWideScan(true);
  return 0;
}
