// Subcommands whose implementation has not landed yet.
#include <iostream>

#include "cli/commands.h"

namespace dz::cli {

#ifndef DZ_HAVE_SUMMARY
int RunSummary(const std::filesystem::path&, const std::string&, const Clock&, Format) {
  std::cerr << "dadezu-report: summary is not yet available\n";
  return 2;
}
#endif

}  // namespace dz::cli
