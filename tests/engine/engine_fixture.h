// A small month for the engine's tests: default settings, worker 1 on
// agreement 1, an empty month model of a chosen period and an engine context
// over it. Tests set agreement bytes on the context's working copy (or on the
// settings before Make) and fill punch slots directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/month_model.h"
#include "store/bytes.h"
#include "store/settings.h"
#include "store/settings_writer.h"
#include "store/values.h"

namespace dz::test {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsWriter(settings).Worker(1).Active().Name("דנה").Agreement(1);
    settings.MergeAgreements();
    settings.RefreshEmployment();
    Make("01/04/13", "30/04/13");  // April 2013: the 1st is a Monday
  }

  // A fresh model and context for the period; agreement changes made on the
  // previous context are lost.
  void Make(const std::string& start, const std::string& end, const std::string& today = "") {
    m = std::make_unique<TMonthRec>();
    ResetDays(*m);
    ResetDayTables(*m);
    ResetCarry(*m);
    BuildPeriodDates(*m, start, end);
    m->periodStart = start;
    m->periodEnd = end;
    ctx = std::make_unique<EngineContext>(settings, *m, 1, start, end, today);
  }

  Agreement& A() { return ctx->agreement; }
  void M8(size_t off, uint8_t v) { WriteU8(A().M.span(), off, v); }
  void D8(size_t off, uint8_t v) { WriteU8(A().D.span(), off, v); }
  void S8(size_t off, uint8_t v) { WriteU8(A().S.span(), off, v); }
  void X8(size_t off, uint8_t v) { WriteU8(A().X.span(), Agreement::kSpecialDayBase + off, v); }
  void MTime(size_t off, int h, int mi) { WritePacked(A().M.span(), off, PackedTime{uint8_t(h), uint8_t(mi)}); }
  void DTime(size_t off, int h, int mi) { WritePacked(A().D.span(), off, PackedTime{uint8_t(h), uint8_t(mi)}); }
  void STime(size_t off, int h, int mi) { WritePacked(A().S.span(), off, PackedTime{uint8_t(h), uint8_t(mi)}); }
  void XTime(size_t off, int h, int mi) {
    WritePacked(A().X.span(), Agreement::kSpecialDayBase + off, PackedTime{uint8_t(h), uint8_t(mi)});
  }
  void MF(size_t off, float v) { WriteF32(A().M.span(), off, v); }
  void DF(size_t off, float v) { WriteF32(A().D.span(), off, v); }
  void SF(size_t off, float v) { WriteF32(A().S.span(), off, v); }

  // Daily-overtime mode, every weekday a workday, report properties by the
  // built-in rules: the plain agreement most tests start from.
  void PlainDaily() {
    M8(ag::kOvertimeMode, 0);
    D8(ag::kWorkWeek, 0x1F);
    M8(ag::kReportProperties, 0);
  }

  TPunchSlot& Slot(int day, int slot) { return m->days.at(day).hatamot.at(slot); }
  const std::string& DateOf(int day) { return m->dayDate.at(day); }

  // A punch in a slot; the date defaults to the day's own date.
  void Punch(int day, int slot, char kind, const std::string& time, const std::string& date = "") {
    TPunchSlot& s = Slot(day, slot);
    s.kind = kind;
    s.time = time;
    s.date = date.empty() ? DateOf(day) : date;
  }
  // Pair k (1..3) of a day.
  void Pair(int day, int k, const std::string& entry, const std::string& exit, const std::string& exitDate = "") {
    Punch(day, 2 * k - 1, 'B', entry);
    Punch(day, 2 * k, 'E', exit, exitDate);
  }
  void Report(int day, int code) { Punch(day, 1, 'B', ReportTimeText(code)); }

  Settings settings;
  std::unique_ptr<TMonthRec> m;
  std::unique_ptr<EngineContext> ctx;
};

inline int HM(int h, int mi) { return h * 60 + mi; }

}  // namespace dz::test
