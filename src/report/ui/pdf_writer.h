// The printed monthly report as a PDF file: A4 pages painted by the print
// painter, Hebrew as real (selectable, searchable) text. The header has no
// Qt in it, so dadezu-report calls it without seeing Qt; only this writer's
// library links Qt. Without a running Qt application it starts one on the
// offscreen platform: no display is needed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/print_report.h"

namespace dz {

struct PdfOutcome {
  bool ok = false;
  std::string error;  // one line, UTF-8, when not ok
};

// Writes `reports`, each from a new page, into one PDF at `path`. The file
// is written beside the path under another name and renamed over it only
// when complete: a failure leaves nothing at the path (and an older file
// there untouched).
PdfOutcome WritePrintReportsPdf(const std::vector<PrintReport>& reports, const std::filesystem::path& path);

// The default file name of one worker's report: "<name>-<mm>-<yyyy>.pdf",
// characters a file name may not hold replaced by "_"; the worker's number
// when he has no name.
std::string DefaultPdfName(const PrintReport& report);

}  // namespace dz
