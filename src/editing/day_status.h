// The day remark editor's logic: a day's status (remark, options, day type
// and fixed standard) loaded from the month model, the information on the
// grid's current cell, and the save that writes the day status record. The
// worker edits only the remark; everything else is carried unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editing/edit_context.h"

namespace dz {

constexpr int kRemarkCharacters = 12;

inline constexpr std::string_view kRemarkLabel = "הערה ליום:";
inline constexpr std::string_view kSaveButtonText = "שמור";
inline constexpr std::string_view kTypedByHandText = "*נתון הוקלד באופן ידני";
inline constexpr std::string_view kReadFromClockText = "נתון נקרא משעון ";
inline constexpr std::string_view kAutoCorrectionText = "תיקון שעה אוטומטי";

// The day status being edited.
struct DayStatus {
  std::string date;           // "dd/mm/yy"
  int day = 0;                // 1..39
  std::string remark;         // UTF-8, at most 12 characters
  uint8_t options = 0;        // carried unchanged
  std::string fixedStandard;  // "" when the day has none (blank time digits)
  int statusCode = 0;         // the day type 0..12 (other values read as 0)
  bool opened = false;        // loaded; a save before does nothing
};

// What the information labels show about the grid's current cell.
struct CellInformation {
  bool typedByHand = false;   // lblYadani
  bool fromClock = false;     // lblMiShaon
  std::string clockText;      // lblZazavNumber: clock name, a blank and the number; "" when none
  bool corrected = false;     // lblCaptionTikunAutomati and lblShaa
  std::string correctedTime;  // lblShaa
};

// F6 on the grid's current cell: for a time cell of a day row whose punch was
// entered or changed by hand (the slot's frame bit 0x01 or its manual flag),
// `status` becomes the day's status, loaded and opened; on another cell of a
// day row "חובה לבחור תא שעודכן\r\nכדי לכתוב הערה ליום" is shown. A
// worker who may only view his month opens nothing.
EditResult OpenDayStatus(EditContext& ctx, const GridCursor& cursor, DayStatus& status);

// Loads the day's status from the month model. Nothing (`opened` false)
// unless `date` has 8 characters and `day` is a day of the model.
DayStatus LoadDayStatus(const Session& s, std::string_view date, int day);
// The information labels for the cell (column, row) of the grid; all hidden
// unless it is a time cell that holds a punch.
CellInformation DescribeCell(const Session& s, const ReportGrid& grid, const DayStatus& status, int row, int column);
// The editor's caption: the date, " יום " and the weekday name.
std::string DayStatusCaption(std::string_view date);
// Blanks off both ends (entering the remark field).
std::string TrimRemark(std::string_view remark);
// The fixed standard as the editor reads it: only digits, blanks and ":";
// trimmed, "hh:mm" with an hour up to 23 and minutes below 60; else "".
std::string CheckFixedStandard(std::string_view text);
// The remark as stored: its first 12 characters in Windows-1255. False (and
// nothing written) when a character has no Windows-1255 code or the text is
// not UTF-8.
bool RemarkToStored(std::string_view remark, std::string& stored);

// Saves `status` (its remark as the user left it): the first 12 characters,
// the checked fixed standard, the options and day type as loaded; writes the
// day status record (appended, or over the day's record) and reloads the
// month without the corrections. The window hides the editor afterwards.
EditResult SaveDayStatus(EditContext& ctx, const DayStatus& status);
// The save without the editor (after an absence report): the day of `date`
// loaded from the month model, `remark` as its remark, `options` as its
// options byte, then saved.
EditResult SilentSaveDayStatus(EditContext& ctx, std::string_view date, std::string_view remark, uint8_t options);

}  // namespace dz
