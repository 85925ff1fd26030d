/*
 * Lets tests run code in other processes and shell commands. SelfProcess starts this same test
 * executable again, filtered to the current test, with an environment variable that tells the
 * child its role; ChildRole reads it on the other side. Wait collects the child's exit code, and
 * the destructor waits too, so a child never outlives its SelfProcess. RunIsolated runs a function
 * in a forked child on POSIX and in-process on Windows. Also covered: quoting and running shell
 * commands, and toggling a file's write permission.
 */
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace dz::test {

namespace {

// "Suite.Name" makes the child run only the current test. Outside a test it is "*".
std::string CurrentTestFilter() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "*";
  return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

// An unset variable gives an empty string, the same as one set to empty.
std::string ChildRole(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

void SetReadOnly(const std::filesystem::path& path, bool readOnly) {
  using std::filesystem::perms;
  std::error_code ec;
  // Read-only drops write permission for everyone; otherwise only the owner gets it back. Errors
  // are ignored.
  std::filesystem::permissions(path, readOnly ? perms::owner_read | perms::group_read | perms::others_read
                                              : perms::owner_read | perms::owner_write | perms::group_read |
                                                    perms::others_read,
                               ec);
}

#ifdef _WIN32

// cmd.exe: double quotes around every argument (none of ours holds one).
std::string ShellQuote(const std::string& argument) { return "\"" + argument + "\""; }

int RunShell(std::string command) {
  // cmd.exe /c drops the first and the last quote of the line.
  command = "\"" + command + "\"";
  return std::system(command.c_str());
}

std::string ProgramFile(const std::string& name) { return name + ".exe"; }

// Runs in this process, and asNobody has no effect.
int RunIsolated(const std::function<int()>& body, bool) { return body(); }

struct SelfProcess::Impl {
  PROCESS_INFORMATION pi{};
  bool started = false;
};

SelfProcess::SelfProcess(const char* name, const std::string& value) : impl_(new Impl) {
  wchar_t exe[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameW(nullptr, exe, DWORD(std::size(exe)));
  // A failed or truncated path leaves started false.
  if (n == 0 || n >= std::size(exe)) return;
  std::wstring filter;
  for (char c : CurrentTestFilter()) filter += wchar_t(c);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=" + filter;
  // The child inherits this process's environment, the role added for it.
  SetEnvironmentVariableA(name, value.c_str());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  impl_->started = CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &impl_->pi);
  SetEnvironmentVariableA(name, nullptr);
}

SelfProcess::~SelfProcess() {
  if (impl_->started) {
    Wait();
    CloseHandle(impl_->pi.hProcess);
    CloseHandle(impl_->pi.hThread);
  }
  delete impl_;
}

bool SelfProcess::Started() const { return impl_->started; }

int SelfProcess::Wait() {
  if (!impl_->started) return -1;
  WaitForSingleObject(impl_->pi.hProcess, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(impl_->pi.hProcess, &code)) return -1;
  return int(code);
}

#else

std::string ShellQuote(const std::string& argument) {
  std::string q = "'";
  // An embedded quote closes the string, adds an escaped quote and reopens: "it's" becomes
  // 'it'\''s'.
  for (char c : argument) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int RunShell(std::string command) {
  int raw = std::system(command.c_str());
  // The command's exit status, or -1 when it did not exit normally.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ProgramFile(const std::string& name) { return name; }

int RunIsolated(const std::function<int()>& body, bool asNobody) {
  pid_t pid = fork();
  if (pid == 0) {
    // Only when running as root: the group is changed before the user, since after setuid the
    // process could no longer change its group. A failed switch exits with 100, and a child that
    // did not exit normally gives 101.
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // _exit ends the child without running the parent's exit handlers or static destructors.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

struct SelfProcess::Impl {
  pid_t pid = -1;
  bool waited = false;
  int code = -1;
};

SelfProcess::SelfProcess(const char* name, const std::string& value) : impl_(new Impl) {
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + CurrentTestFilter();
  impl_->pid = fork();
  if (impl_->pid == 0) {
    // Set after fork, so only the child's environment carries the role.
    setenv(name, value.c_str(), 1);
    execl(exe.c_str(), exe.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails.
    _exit(127);
  }
}

SelfProcess::~SelfProcess() {
  if (impl_->pid > 0) Wait();
  delete impl_;
}

bool SelfProcess::Started() const { return impl_->pid > 0; }

int SelfProcess::Wait() {
  if (impl_->pid <= 0) return -1;
  // The status is collected once and cached, so later Wait calls and the destructor return the
  // same code without waiting again.
  if (!impl_->waited) {
    int status = 0;
    waitpid(impl_->pid, &status, 0);
    impl_->waited = true;
    impl_->code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return impl_->code;
}

#endif

}  // namespace dz::test
