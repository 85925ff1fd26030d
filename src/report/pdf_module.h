// The PDF writer of dadezu-report is a module of its own, loaded only when a
// PDF is asked for: it links Qt GUI, whose libraries cost every other
// command more time to start than its whole work. The program carries its
// own C++ runtime and the module uses the system's (as Qt does), so nothing
// of C++ crosses between them: the reports go over as bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/print_report.h"

namespace dz {

// The module's file: beside dadezu-report, or in the library folder of an
// installation.
inline constexpr char kPdfModuleFile[] = "dadezu-report-pdf.so";

// The entry's exported name (C linkage).
inline constexpr char kPdfModuleEntry[] = "dz_write_print_reports_pdf";

// Writes the reports packed in `packed` (PackPrintReports), each from a new
// page, into one PDF at `path` (the file system's bytes, NUL ended). 1 when
// written; 0 when not, with a one-line UTF-8 text in `error` (NUL ended,
// cut to `errorSize` bytes). Nothing is left at `path` on failure.
extern "C" {
typedef int (*PdfModuleEntry)(const char* packed, size_t packedSize, const char* path, char* error,
                              size_t errorSize);
}

// The reports as bytes: a header naming the layout, then every field.
std::string PackPrintReports(const std::vector<PrintReport>& reports);
// False (and `reports` empty) when `packed` is not what PackPrintReports of
// this build makes: another layout, cut short or followed by more.
bool UnpackPrintReports(std::string_view packed, std::vector<PrintReport>& reports);

}  // namespace dz
