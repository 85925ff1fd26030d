// The PDF writer of dadezu-report is a module of its own, loaded only when a
// PDF is asked for: it links Qt GUI, whose libraries cost every other
// command more time to start than its whole work. Program and module are
// built together; this is what they agree on.
#pragma once

#include <cstddef>
#include <vector>

#include "report/print_report.h"

namespace dz {

// The module's file: beside dadezu-report, or in the library folder of an
// installation.
inline constexpr char kPdfModuleFile[] = "dadezu-report-pdf.so";

// The entry's exported name (C linkage).
inline constexpr char kPdfModuleEntry[] = "dz_write_print_reports_pdf";

// Passed by the program and checked by the module: a module of another
// build, whose reports are laid out otherwise, refuses to write. Raise the
// first number whenever the entry's arguments change.
inline constexpr size_t kPdfModuleInterface =
    1 * 1'000'000'007u + sizeof(PrintReport) * 1'000'003u + sizeof(GridRow) * 1'009u + sizeof(CellMerge);

// Writes `reports`, each from a new page, into one PDF at `path` (the
// file system's bytes, NUL ended). 1 when written; 0 when not, with a
// one-line UTF-8 text in `error` (NUL ended, cut to `errorSize` bytes).
// Nothing is left at `path` on failure.
using PdfModuleEntry = int (*)(size_t interface, const std::vector<PrintReport>* reports, const char* path,
                               char* error, size_t errorSize);

}  // namespace dz
