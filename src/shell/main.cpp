// dadezu: the attendance workstation's window program. It takes no options;
// remote.ini beside the executable says where the data directory is.
#include <QApplication>
#include <QFile>
#include <cstdlib>
#include <filesystem>

#include "shell/ui/program.h"
#include "widgets/slot_guard.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  dz::ProgramOptions options;
  options.executableDir = std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  std::error_code ec;
  options.workingDir = std::filesystem::current_path(ec);
  // What the core throws past the windows is shown before the program ends.
  int status = EXIT_FAILURE;
  dz::RunGuarded([&] {
    dz::Program program(std::move(options));
    status = program.Run();
  });
  return status;
}
