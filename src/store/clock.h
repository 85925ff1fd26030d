// Today's date and time come from one injectable clock; the core never reads
// the system clock directly, so rules that read today are tested on fixed dates.
#pragma once

#include <string>

namespace dz {

struct CivilDate {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CivilDate Today() const = 0;
  std::string TodayText() const;  // "dd/mm/yy"
};

class SystemClock : public Clock {
 public:
  CivilDate Today() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(CivilDate d) : date_(d) {}
  CivilDate Today() const override { return date_; }
  void Set(CivilDate d) { date_ = d; }

 private:
  CivilDate date_;
};

// "dd/mm/yy" or "dd/mm/yyyy" -> date; false when it does not parse.
bool ParseCivilDate(const std::string& text, CivilDate& out);

}  // namespace dz
