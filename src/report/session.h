// Program-wide state of one run: the settings and what is built from them,
// the transaction index, the current worker and period, the one month model.
// Created once at start-up and passed by reference.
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
  TTransRec decoded;            // the shared decoded record
  TMonthRec month;
  std::array<TMesakemStruc, kMaxWorkers + 1> summaryLines{};

  std::string DataDir;          // where the settings files were read from
  int CurrentWorker = 1;
  Period period;                // PeriodStart, PeriodEnd ("dd/mm/yy")
  int ChosenMonth = 1;
  int ChosenYear = 10;          // two digits
  bool ExitRequested = false;

  const Clock* clock = nullptr;      // never null once set up
  FileAccess* files = nullptr;       // never null once set up
  PumpCallback pump;                 // processes interface messages; may be empty

  Session();
  FileAccess& Files() { return files ? *files : DefaultFileAccess(); }
  const Clock& Today() const;
};

}  // namespace dz
