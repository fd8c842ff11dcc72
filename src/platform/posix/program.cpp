// Running another program with posix_spawn, its output kept in a file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

// Runs a program to its end and gives back its exit status and output. The input is first written
// to a file named after the transcript, which the child opens as standard input; its output goes
// to the transcript, read back once the child has ended. The caller blocks meanwhile, and both
// files are left in place.
extern char** environ;

namespace vh::platform {

namespace {

// This process's environment with `run.env` set on top.
std::vector<std::string> environmentFor(const ProgramRun& run) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // With LANG=C in run.env, an inherited LANG=de is skipped here and LANG=C is added after the
    // loop.
    for (const auto& [setName, value] : run.env) replaced = replaced || setName == name;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : run.env) env.push_back(name + "=" + value);
  return env;
}

}  // namespace

Result<ProgramResult> runProgram(const ProgramRun& run) {
  FileSystem& files = realFileSystem();
  const std::string inputFile = run.transcript + ".input";
  if (Status ok = files.writeFile(inputFile, asBytes(run.input), {}); !ok) return ok.error();
  const std::vector<std::string> env = environmentFor(run);
  std::vector<char*> argv, envp;
  // The pointers borrow the strings' storage, so run.argv and env must stay unchanged until the
  // spawn.
  for (const std::string& a : run.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.transcript.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after descriptor 1 is opened, so that errors land in the transcript too and share its
  // file offset with the output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return Error{"run " + run.argv[0] + ": " + std::strerror(failed)};

  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return Error{"wait for " + run.argv[0] + ": " + std::strerror(errno)};
  }
  ProgramResult result;
  // A child ended by a signal has no exit code; -1 lies outside the range 0 to 255 of real ones.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  auto output = files.readFile(run.transcript);
  if (!output) return output.error();
  result.output.assign(output->begin(), output->end());
  return result;
}

}  // namespace vh::platform
