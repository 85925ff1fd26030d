// Other processes for the tests that need them, on both systems.
//
// RunIsolated runs a piece of a test where a failure cannot harm the test
// program: on POSIX in a forked child (as an unprivileged user when asked,
// since root writes read-only files anyway); on Windows, which cannot fork,
// in this process (a read-only file there refuses every user).
//
// SelfProcess starts this test program again, running only the current
// test, with one more environment variable set; the test sees the variable
// (ChildRole) and plays the child's part instead of its own. This is how
// Windows gets several writers at once.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace dz::test {

int RunIsolated(const std::function<int()>& body, bool asNobody);

// A command line for the system's shell (sh, or cmd.exe on Windows): one
// argument quoted, and the exit status of a whole line (-1 when killed).
std::string ShellQuote(const std::string& argument);
int RunShell(std::string command);
// The file name of a built program: "dadezu-report" or "dadezu-report.exe".
std::string ProgramFile(const std::string& name);

// Makes a file read-only (or writable again) for everyone.
void SetReadOnly(const std::filesystem::path& path, bool readOnly);

// The value of `name` in the environment; empty when unset.
std::string ChildRole(const char* name);

class SelfProcess {
 public:
  // Starts the current test program with `name`=`value` in its environment.
  SelfProcess(const char* name, const std::string& value);
  ~SelfProcess();
  SelfProcess(const SelfProcess&) = delete;
  SelfProcess& operator=(const SelfProcess&) = delete;
  bool Started() const;
  // Waits for the end; the exit code, or -1 when it did not run or was killed.
  int Wait();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace dz::test
