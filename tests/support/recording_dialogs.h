// Dialogs for tests of the logic: no window at all.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "session/dialogs.h"

namespace dz {

// Answers without any window: records every message and answers questions
// from a queue (no when the queue is empty).
class RecordingDialogs : public Dialogs {
 public:
  enum class Kind { Ok, YesNo, Timed };
  struct Shown {
    Kind kind;
    std::string text;   // for Timed: line1
    std::string text2;  // for Timed: line2
    int milliseconds = 0;
  };

  void ShowOk(const std::string& text) override { shown.push_back({Kind::Ok, text, {}, 0}); }
  bool AskYesNo(const std::string& text) override {
    shown.push_back({Kind::YesNo, text, {}, 0});
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowTimed(const std::string& line1, const std::string& line2, int milliseconds) override {
    shown.push_back({Kind::Timed, line1, line2, milliseconds});
  }
  void Beep() override { ++beeps; }
  // The shift-date question: answers from `shiftAnswers` (2, "do not
  // change", when it is empty); the question's arguments are kept.
  int AskShiftDate(const std::string& date, const std::string& otherDate, const std::string& time) override {
    shiftQuestions.push_back({date, otherDate, time});
    if (shiftAnswers.empty()) return 2;
    int a = shiftAnswers.front();
    shiftAnswers.pop_front();
    return a;
  }
  // The report chooser: codes from `reportChoices` (0, no choice, when empty).
  int ChooseReport() override {
    ++reportChooserOpened;
    if (reportChoices.empty()) return 0;
    int c = reportChoices.front();
    reportChoices.pop_front();
    return c;
  }

  // The texts of the messages shown so far, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& s : shown) t.push_back(s.text);
    return t;
  }
  std::string LastText() const { return shown.empty() ? std::string() : shown.back().text; }
  void Clear() { shown.clear(), beeps = 0; }

  std::vector<Shown> shown;
  std::deque<bool> answers;
  int beeps = 0;
  struct ShiftQuestion {
    std::string date, otherDate, time;
  };
  std::vector<ShiftQuestion> shiftQuestions;
  std::deque<int> shiftAnswers;
  std::deque<int> reportChoices;
  int reportChooserOpened = 0;
};

}  // namespace dz
