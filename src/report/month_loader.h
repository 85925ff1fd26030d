// Reading a worker's month: the records of the period's month files, found
// through the transaction index, placed into the month model in three passes;
// the after-midnight carry-over; and the model part of showing a month.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/month_model.h"
#include "session/session.h"

namespace dz {

struct MonthLoadResult {
  int recordsRead = 0;                 // records read at indexed positions (once per load)
  int recordsPlaced = 0;               // records that decoded and were handed to PlaceRecord (once each)
  std::vector<std::string> errors;     // one text per record whose placing stopped
  // What the user should know (one line each): a file indexed again because
  // it changed, records beyond the index's 300, records that could not be read.
  std::vector<std::string> warnings;
  // Data that is there but cannot be read: the stored data directory is
  // missing or unreachable, a month file is not a regular file or cannot be
  // opened. Nothing is placed; the month must not be shown as empty.
  std::string dataError;
};

// Clears the slots, brings the index up to date for `start`..`loadEnd` and
// places the current worker's records. A month file that does not exist is
// a month without records; one that exists but cannot be read is a data
// error. Every record read at an indexed position must still be one the
// index gives this worker; when one is not, the file changed under the
// index: it is indexed again and read once more, and what still does not
// match is skipped and reported. Lets the interface process its messages
// every 50 records.
MonthLoadResult LoadWorkerMonth(Session& s, std::string_view start, std::string_view loadEnd);

// Moves the early-hours exits kept in the carry buffer to the exit slots of
// the night shift they close (the day before) or of their own day, when that
// day has an earlier entry.
void CarryAfterMidnight(TMonthRec& m);

struct PreparedMonth {
  bool done = false;                   // false: the current worker is not 1..200, nothing changed
  std::string periodStart;
  std::string displayEnd;              // the normalised period end
  std::string loadEnd;                 // the display end, one day later with the after-midnight option
  int days = 0;                        // days of the period shown (start .. display end)
  bool afterMidnight = false;
  MonthLoadResult load;
};

struct ShowOptions;

// The model part of showing the session's period: the resets, the normalised
// period end, the day dates up to the load end, the load and the
// after-midnight carry-over; `s.period.end` becomes the display end.
PreparedMonth PrepareWorkerMonth(Session& s, const ShowOptions& options);

}  // namespace dz
