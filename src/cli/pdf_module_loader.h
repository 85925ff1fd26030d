// dadezu-report's way to its PDF writer, a module loaded at run time
// (report/pdf_module.h) from beside the program or from the library folder
// of an installation, never from anywhere the caller names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/print_report.h"

namespace dz::cli {

// Writes `reports` into one PDF at `out`. False with a one-line message in
// `error` when the file cannot be written, the module cannot be loaded (its
// path and the loader's reason) or this build has no PDF format.
bool WritePdfWithModule(const std::vector<PrintReport>& reports, const std::filesystem::path& out,
                        std::string& error);

}  // namespace dz::cli
