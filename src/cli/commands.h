// The subcommands of dadezu-report. main.cpp parses the options (CLI11) and
// calls these; each returns the process exit status.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "store/clock.h"
#include "store/settings.h"

namespace dz {
struct Session;
}

namespace dz::cli {

enum class Format { Text, Json, Csv };

int RunWorkers(const std::filesystem::path& dataDir, Format format);
int RunMonth(const std::filesystem::path& dataDir, int worker, const std::string& month, const Clock& today,
             Format format);
int RunSummary(const std::filesystem::path& dataDir, const std::string& month, const Clock& today, Format format);
// The action of `edit` and its options as given.
struct EditArguments {
  std::string action;                             // add, withdraw, swap, report, remark, corrections
  std::string date;                               // DD/MM/YYYY
  int slot = 0;                                   // 1..6; 0 when not given
  std::string time;                               // HH:MM
  int shiftDate = 1;                              // the answer to the after-midnight question
  int code = 0;                                   // report code
  std::string text;                               // the remark
  std::array<std::optional<std::string>, 5> fix;  // 100 %, 125 %, 150 %, 200 %, deficit (HHH:MM)
};
// Exit 0 written, 3 refused or unchanged, 2 bad options or data.
int RunEdit(const std::filesystem::path& dataDir, int worker, const std::string& month, const Clock& today,
            Format format, const EditArguments& args);
int RunDemoData(const std::filesystem::path& outDir, const Clock& today);

// Month files of the demo company for the current and the two previous
// months (called by RunDemoData after the settings files are written).
void WriteDemoMonthFiles(const std::filesystem::path& outDir, const Settings& settings, const Clock& today);

// Loads the settings files of a data directory; on failure prints the
// program's own message on stderr and returns false (the caller exits 2).
bool LoadForCli(Settings& settings, const std::filesystem::path& dataDir);

// A session on a data directory for the chosen month "MM/YYYY": the settings
// loaded, today's clock set. Null after the one-line message on stderr.
std::unique_ptr<Session> OpenSession(const std::filesystem::path& dataDir, const std::string& month,
                                     const Clock& today, int& chosenMonth, int& chosenYear);

}  // namespace dz::cli
