// This tool runs only on Linux, so it starts programs with POSIX directly.
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_io.h"

extern char** environ;

namespace vh::release {
namespace {

// Inherited entries that the spec sets are dropped before its own are added, so no name appears
// twice on its account: LANG=C here and LANG=de in the spec leave only LANG=de.
std::vector<std::string> environmentFor(const ChildSpec& spec) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    if (spec.env.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : spec.env) env.push_back(name + "=" + value);
  return env;
}

}  // namespace

Result<ChildResult> runChild(const ChildSpec& spec) {
  // The input sits in a file beside the transcript, run.log.input for run.log, so nothing has to
  // feed a pipe while the child runs.
  std::filesystem::path inputFile = spec.transcript;
  inputFile += ".input";
  if (Status ok = mkpayload::writeWholeFile(inputFile, asBytes(spec.input)); !ok) {
    return ok.error();
  }
  std::vector<std::string> env = environmentFor(spec);
  // These pointers borrow from spec.argv and env, so neither may change before posix_spawn
  // returns.
  std::vector<char*> argv, envp;
  for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, spec.transcript.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order added. Duplicating after the open makes both streams share one
  // file offset, so neither overwrites the other's text.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno, and doesn't search PATH.
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return Error{"run " + spec.argv[0] + ": " + std::strerror(failed)};

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return Error{"wait for " + spec.argv[0] + ": " + std::strerror(errno)};
  }
  ChildResult result;
  // A program that exits with 3 is still a successful Result with status 3; the caller must look
  // at the status.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  auto output = mkpayload::readWholeFile(spec.transcript);
  if (!output) return output.error();
  result.output.assign(output->begin(), output->end());
  return result;
}

}  // namespace vh::release
