/*
 * Runs a program with given input, environment and folder, and collects its output and exit
 * status. Three pipes join the child to the parent, which writes all the input first and then
 * polls both outputs until each has ended. Only after that does it wait for the child. It can also
 * kill the child once a given text has appeared in its standard output.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vh::test {
namespace {

std::vector<std::string> environmentFor(const ProcessSpec& job) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    // Names the job mentions are left out here and added below only if they have a value, so one
    // without a value is unset for the child.
    if (job.env.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : job.env) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

}  // namespace

ProcessResult runProcess(const ProcessSpec& job) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> env = environmentFor(job);
  // These point into the strings of `job` and `env`, which must stay unchanged until execve has
  // run.
  std::vector<char*> argv, envp;
  for (const auto& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // A copy of in[1] left open in the child would keep it from ever seeing the end of its input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!job.cwd.empty() && chdir(job.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  // While the parent held these write ends, its reads would never reach the end of the output.
  close(out[1]);
  close(err[1]);
  // A child that exits without reading its input then makes write fail, which ends the loop,
  // instead of killing this process. The setting stays after the return.
  signal(SIGPIPE, SIG_IGN);
  // The input is small: the pipe holds it all, and its end follows at once.
  std::size_t written = 0;
  while (written < job.input.size()) {
    ssize_t n = write(in[1], job.input.data() + written, job.input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(in[1]);

  ProcessResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    // Searches all the output so far, so a text split between two reads is found. Reading goes on
    // after the kill to collect what is still in the pipes.
    if (!killed && !job.killWhen.empty() && result.out.find(job.killWhen) != std::string::npos) {
      usleep(static_cast<useconds_t>(job.killDelayMicros));
      kill(pid, SIGKILL);
      killed = true;
    }
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, as by the kill above, gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace vh::test
