/*
 * Writes print reports into one PDF through Qt's QPdfWriter, first starting an offscreen
 * QGuiApplication when no Qt application is running. WritePrintReportsPdf opens a QSaveFile on the
 * target and sets an A4 portrait layout with equal margins at 300 dpi. It hands the writer to
 * PaintPrintReports and commits the file only after painting succeeds. DefaultPdfName builds a
 * file name from the worker's name or number and the report's month and two-digit year.
 */
#include "report/ui/pdf_writer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>
#include <memory>

#include "report/ui/print_painter.h"

namespace dz {

namespace {

// dadezu-report has no Qt application of its own: the first PDF starts one
// on the offscreen platform, which needs no display and still finds the
// system's fonts.
void EnsureGuiApplication() {
  // When an application already exists, nothing here runs: neither the message handler nor the
  // layout direction is changed.
  if (QCoreApplication::instance()) return;
  // Qt's notes about the platform (no runtime directory, no display) are no
  // business of a script reading our stderr; its errors still are.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
  // QGuiApplication keeps references to argc and argv, so they are static to outlive it; the
  // static unique_ptr keeps the application alive until the program exits.
  static int argc = 3;
  static char name[] = "dadezu-report", platform[] = "-platform", offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
}

std::string Utf8(const QString& s) { return s.toStdString(); }

}  // namespace

PdfOutcome WritePrintReportsPdf(const std::vector<PrintReport>& reports, const std::filesystem::path& path) {
  PdfOutcome outcome;
  if (reports.empty()) {
    outcome.error = "nothing to print";
    return outcome;
  }
  EnsureGuiApplication();
  const QString file = QString::fromStdU32String(path.u32string());
  QSaveFile out(file);
  // With the fallback off, the save file never writes straight into the target, so a failed or
  // cancelled write leaves the path as it was.
  out.setDirectWriteFallback(false);
  if (!out.open(QIODevice::WriteOnly)) {
    outcome.error = "cannot write " + path.string() + ": " + Utf8(out.errorString());
    return outcome;
  }
  {
    QPdfWriter writer(&out);
    writer.setTitle(QString::fromUtf8(kPrintJobTitle.data(), qsizetype(kPrintJobTitle.size())));
    writer.setCreator("DIRavov Dadezu");
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kPrintMarginMillimetres, kPrintMarginMillimetres,
                                               kPrintMarginMillimetres, kPrintMarginMillimetres),
                                     QPageLayout::Millimeter));
    writer.setResolution(300);
    // cancelWriting makes the temporary file be discarded, and the early return skips commit, so
    // nothing reaches the path.
    if (!PaintPrintReports(writer, reports, /*printing=*/true)) {
      out.cancelWriting();
      outcome.error = "cannot paint the report into " + path.string();
      return outcome;
    }
  }
  // commit renames the temporary file over the path; when it fails, Qt's error text is added to
  // the message.
  if (!out.commit()) {
    outcome.error = "cannot write " + path.string() + ": " + Utf8(out.errorString());
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

std::string DefaultPdfName(const PrintReport& report) {
  std::string name;
  for (char c : report.workerName) name += std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos &&
                                                   static_cast<unsigned char>(c) >= 0x20
                                               ? c
                                               : '_';
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  // Trailing spaces and dots, then leading spaces, are stripped first; a name that ends up empty
  // is replaced by the worker's number.
  if (name.empty()) name = std::to_string(report.worker);
  // Two-digit years 80..99 map to 19xx and the rest to 20xx: year2 85 gives 1985 and year2 7 gives
  // 2007. With month 3 the tail becomes "-03-2007.pdf".
  const int year = report.year2 >= 80 ? 1900 + report.year2 : 2000 + report.year2;
  char tail[32];
  std::snprintf(tail, sizeof tail, "-%.2d-%.4d.pdf", report.month, year);
  return name + tail;
}

}  // namespace dz
