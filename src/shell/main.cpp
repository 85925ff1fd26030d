// dadezu: the attendance workstation's window program. It takes no options;
// remote.ini beside the executable says where the data directory is.
#include <QApplication>
#include <QFile>
#include <filesystem>

#include "shell/ui/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  dz::ProgramOptions options;
  options.executableDir = std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  std::error_code ec;
  options.workingDir = std::filesystem::current_path(ec);
  dz::Program program(std::move(options));
  return program.Run();
}
