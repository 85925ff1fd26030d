// The entry of dadezu-report's PDF writer module (report/pdf_module.h): the
// only symbol the module exports.
#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <type_traits>

#include "report/pdf_module.h"
#include "report/ui/pdf_writer.h"

namespace {

// Copies the message into the caller's buffer, cut to errorSize - 1 bytes and always
// NUL-terminated; a null buffer or a zero size gets nothing. It returns 0, so every failure path
// can return it directly. Example: errorSize 5 and a 20-byte message give 4 bytes copied and
// error[4] = '\0'.
int Refuse(const std::string& message, char* error, size_t errorSize) {
  if (error && errorSize > 0) {
    const size_t n = std::min(message.size(), errorSize - 1);
    std::memcpy(error, message.data(), n);
    error[n] = '\0';
  }
  return 0;
}

}  // namespace

// Returns 1 when the PDF was written and 0 with a message otherwise. A null packed buffer, a null
// path or a buffer that UnpackPrintReports rejects are all reported as coming from another build.
extern "C" __attribute__((visibility("default"))) int dz_write_print_reports_pdf(const char* packed, size_t packedSize,
                                                                                const char* path, char* error,
                                                                                size_t errorSize) {
  // Nothing may leave the module but the outcome.
  try {
    std::vector<dz::PrintReport> reports;
    if (!packed || !path || !dz::UnpackPrintReports(std::string_view(packed, packedSize), reports))
      return Refuse("the PDF writer module belongs to another build of dadezu-report", error, errorSize);
    const dz::PdfOutcome outcome = dz::WritePrintReportsPdf(reports, std::filesystem::path(path));
    return outcome.ok ? 1 : Refuse(outcome.error, error, errorSize);
  } catch (const std::exception& e) {
    return Refuse(std::string("cannot write the PDF: ") + e.what(), error, errorSize);
  } catch (...) {
    return Refuse("cannot write the PDF", error, errorSize);
  }
}

// The exported signature must be exactly PdfModuleEntry, so a change on either side fails to
// compile instead of mismatching when the module is loaded.
static_assert(std::is_same_v<decltype(&dz_write_print_reports_pdf), dz::PdfModuleEntry>);
