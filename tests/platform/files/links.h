#pragma once
// Symbolic links made and removed by a test, on either system. POSIX:
// symlink() and unlink(). Windows asks for a privilege (or developer mode)
// to make one. Wine 8's CreateSymbolicLinkW makes nothing and says it did,
// so under Wine the link is a Unix one, made by Unix's own ln, which Wine
// starts like a Windows program. Wine shows such a link to a folder as a
// reparse point and a link to a file as that file, and it removes through
// a link the file it leads to (its removal goes by the file's real path):
// so under Wine the link is removed by Unix's rm too. Paths are plain
// ASCII without spaces, "/" as separator.

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
inline bool under_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Runs a Unix shell command under Wine, in this process's folder, and
// fails the test unless it succeeds within 30 s. Wine gives no handle to
// wait on for a Unix program: the shell writes the exit status to a file
// when it is done, and the test waits for that file.
inline void run_unix_command(const std::string& command) {
  const char* status_file = "unix-command.status";
  std::remove(status_file);
  const std::string line = "/bin/sh -c \"" + command + "; echo $? > " + status_file + "\"";
  std::wstring w(line.begin(), line.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(
      CreateProcessW(nullptr, w.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      << line << ": error " << GetLastError();
  for (HANDLE handle : {process.hThread, process.hProcess}) {
    if (handle) CloseHandle(handle);
  }
  std::string status;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (status.empty() && std::chrono::steady_clock::now() < deadline) {
    // A wait for the file, not a pause: it ends as soon as the shell is done.
    Sleep(5);
    std::ifstream in(status_file);
    std::getline(in, status);
  }
  std::remove(status_file);
  ASSERT_EQ(status, "0") << line << (status.empty() ? ": no status in 30 s" : "");
}
#endif

// Makes a link at `link` to `target` (relative to the link's folder); fails
// the test when it cannot.
inline void make_link(const std::string& target, const std::string& link, bool to_folder = false) {
#ifdef _WIN32
  if (under_wine()) {
    run_unix_command("ln -s " + target + " " + link);
    return;
  }
  std::string windows_target = target;
  std::replace(windows_target.begin(), windows_target.end(), '/', '\\');
  const std::wstring w_target(windows_target.begin(), windows_target.end());
  const std::wstring w_link(link.begin(), link.end());
  constexpr DWORD UNPRIVILEGED = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  const DWORD flags = UNPRIVILEGED | (to_folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  ASSERT_TRUE(CreateSymbolicLinkW(w_link.c_str(), w_target.c_str(), flags))
      << link << ": error " << GetLastError();
#else
  (void)to_folder;
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
#endif
}

// Removes the link at `link`, never what it leads to.
inline void remove_link(const std::string& link, bool to_folder = false) {
#ifdef _WIN32
  if (under_wine()) {
    run_unix_command("rm " + link);
    return;
  }
  const std::wstring w(link.begin(), link.end());
  ASSERT_TRUE(to_folder ? RemoveDirectoryW(w.c_str()) : DeleteFileW(w.c_str()))
      << link << ": error " << GetLastError();
#else
  (void)to_folder;
  ASSERT_EQ(::unlink(link.c_str()), 0) << link;
#endif
}
