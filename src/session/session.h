// Program-wide state of one run: the settings and what is built from them,
// the transaction index, the current worker and period, the one month model.
// Created once at start-up and passed by reference. Also the period rule and
// the one way a month is chosen.
#pragma once

#include <array>
#include <string>

#include "engine/month_model.h"
#include "store/clock.h"
#include "store/file_access.h"
#include "store/month_file.h"
#include "store/settings.h"
#include "store/tx_index.h"
#include "store/values.h"

namespace dz {

struct Session {
  Settings settings;
  TxIndex index;
  TMonthRec month;

  std::string DataDir;          // where the settings files were read from
  int CurrentWorker = 1;
  Period period;                // PeriodStart, PeriodEnd ("dd/mm/yy"); set by ChooseMonth
  int ChosenMonth = 1;
  int ChosenYear = 10;          // two digits
  bool ExitRequested = false;

  const Clock* clock = nullptr;      // never null once set up
  FileAccess* files = nullptr;       // never null once set up
  PumpCallback pump;                 // processes interface messages; may be empty

  Session();
  // A session whose settings LoadSettingsFiles fills next (Settings::ToBeLoaded).
  explicit Session(Settings::ToBeLoaded);
  FileAccess& Files() { return files ? *files : DefaultFileAccess(); }
  const Clock& Today() const;
};

// The period of month `month` (1..12) of two-digit year `year2` for a salary
// month starting on `monthStartDay` (1 = calendar months; outside 1..31 read
// as 1). With `namedByEnd` (and a start day other than 1) the period is named
// by the month it ends in. The end may name a day its month does not have
// (30/02/13); NormalizePeriodEnd cuts it when the month is shown.
Period PeriodForMonth(int month, int year2, int monthStartDay, bool namedByEnd);

// Makes `month` of `year` (two or four digits; kept modulo 100) the chosen
// month and sets the session's period to it by the period rule and the
// settings (month start day, named by its end).
void ChooseMonth(Session& s, int month, int year);

}  // namespace dz
