#pragma once
// Runs the real snapfit program (SNAPFIT_BIN) as a child process, in a fresh
// temporary folder, with its output captured in a file there.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"

extern char** environ;

namespace snapfit::apptest {

using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;

// The program under test: SNAPFIT_BIN (set by the test build), else empty.
inline std::string ProgramPath() {
  const char* bin = std::getenv("SNAPFIT_BIN");
  return bin && *bin ? bin : "";
}

struct ExitStatus {
  bool exited = false;  // ended by itself (not by a signal, not timed out)
  int code = -1;        // exit code when exited
  int signal = 0;       // the signal that ended it, if one did
};

class ChildProgram final {
 public:
  // Starts the program with `args`; `env` sets (a value) or removes (nullopt)
  // variables of this process's environment for the child. Output goes to `logFile`.
  bool Start(const std::vector<std::string>& args,
             const std::map<std::string, std::optional<std::string>>& env,
             const std::string& logFile) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (!env.count(name)) envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
      if (value) envText.push_back(name + "=" + *value);
    std::vector<std::string> argText = {ProgramPath()};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc =
        posix_spawn(&pid_, argText[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return pid_ > 0;
  }

  void Signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
  }

  // Waits for the end; a child still running after `limit` is killed (a hang
  // is a failure, never a long wait).
  ExitStatus Wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
    ExitStatus out;
    if (pid_ <= 0) return out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return out;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (WIFEXITED(status)) {
      out.exited = true;
      out.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      out.signal = WTERMSIG(status);
    }
    return out;
  }

  ~ChildProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// Runs the program to its end.
inline ExitStatus RunProgram(const std::vector<std::string>& args, const std::string& logFile,
                             const std::map<std::string, std::optional<std::string>>& env = {}) {
  ChildProgram child;
  if (!child.Start(args, env, logFile)) return {};
  return child.Wait();
}

}  // namespace snapfit::apptest
