#include "cli/pdf_module_loader.h"

#ifdef DZ_PDF_MODULE
#include <dlfcn.h>

#include <system_error>

#include "report/pdf_module.h"
#endif

namespace dz::cli {

#ifdef DZ_PDF_MODULE

namespace {

namespace fs = std::filesystem;

// Loaded once and kept: the module's Qt application lives until the end.
PdfModuleEntry LoadPdfModule(std::string& error) {
  // The program's own folder, from the system: never the working folder,
  // the environment or an argument.
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !self.is_absolute()) {
    error = "no PDF format: cannot find the folder of dadezu-report itself (/proc/self/exe: " +
            (ec ? ec.message() : self.string()) + ")";
    return nullptr;
  }
  const fs::path beside = self.parent_path() / kPdfModuleFile;
  const fs::path installed = (self.parent_path() / DZ_PDF_MODULE_FROM_BIN / kPdfModuleFile).lexically_normal();
  // The one beside the program first (a build folder, a copied program);
  // when neither is there, both are named.
  fs::path chosen = beside;
  std::string nor;
  if (!fs::exists(beside, ec)) {
    if (fs::exists(installed, ec))
      chosen = installed;
    else
      nor = " (nor " + installed.string() + ")";
  }

  void* handle = dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "no PDF format: cannot load the PDF writer module " + chosen.string() + nor + ": " +
            (why ? why : "unknown error");
    return nullptr;
  }
  void* entry = dlsym(handle, kPdfModuleEntry);
  if (!entry) {
    const char* why = dlerror();
    error = "no PDF format: the module " + chosen.string() + " is not dadezu-report's PDF writer: " +
            (why ? why : "no entry");
    return nullptr;
  }
  return reinterpret_cast<PdfModuleEntry>(entry);
}

}  // namespace

bool WritePdfWithModule(const std::vector<PrintReport>& reports, const std::filesystem::path& out,
                        std::string& error) {
  static std::string loadError;
  static const PdfModuleEntry entry = LoadPdfModule(loadError);
  if (!entry) {
    error = loadError;
    return false;
  }
  const std::string packed = PackPrintReports(reports);
  char text[1024] = {};
  if (entry(packed.data(), packed.size(), out.c_str(), text, sizeof text) == 1) return true;
  error = text[0] ? text : "cannot write " + out.string();
  return false;
}

#else

bool WritePdfWithModule(const std::vector<PrintReport>&, const std::filesystem::path&, std::string& error) {
  error = "this build has no PDF format (built without Qt)";
  return false;
}

#endif

}  // namespace dz::cli
