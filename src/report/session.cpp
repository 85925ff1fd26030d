/*
 * Sets up a Session with the shared system clock and default file access; Today falls back to that
 * clock.
 */
#include "report/session.h"

namespace dz {

namespace {
const SystemClock& TheSystemClock() {
  // A function-local static gives one clock for the whole program, built on first use.
  static SystemClock clock;
  return clock;
}
}  // namespace

Session::Session() : clock(&TheSystemClock()), files(&DefaultFileAccess()) {}

const Clock& Session::Today() const { return clock ? *clock : TheSystemClock(); }

}  // namespace dz
