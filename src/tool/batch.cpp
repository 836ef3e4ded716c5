// plantool's batches: worker processes take files one at a time from a shared counter and
// send each result back framed on a pipe; the parent writes the results in file order.
#include "tool/batch.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/console.h"
#include "tool/common.h"

namespace {

std::string* held_errors = nullptr;  // a worker's errors of the job it runs; null: stderr

// One result as it crosses the pipe: this header, then the output, then the errors.
struct FrameHeader {
  uint64_t index;   // the file's place in the arguments
  int32_t code;     // the job's exit code
  uint32_t unused;  // keeps the header free of padding bytes
  uint64_t outlen;  // bytes of output that follow
  uint64_t errlen;  // bytes of error lines after them
};
static_assert(sizeof(FrameHeader) == 32);

struct Result {
  int code;
  std::string out, err;
};

int Cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

bool WriteAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = write(fd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// Runs one job with its output held in memory.
Result RunHeld(const std::function<int(size_t)>& job, size_t i) {
  Result r{0, {}, {}};
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* ms = open_memstream(&buf, &len);
  if (!ms) {
    r.code = EXIT_OUTPUT;
    r.err = std::string("plantool: ") + std::strerror(errno) + "\n";
    return r;
  }
  held_errors = &r.err;
  ConSetOutput(ms);
  r.code = job(i);
  ConSetOutput(nullptr);
  held_errors = nullptr;
  std::fclose(ms);
  r.out.assign(buf, len);
  std::free(buf);
  return r;
}

[[noreturn]] void Worker(int fd, std::atomic<uint64_t>* next, size_t count,
                         const std::function<int(size_t)>& job) {
  for (;;) {
    const uint64_t i = next->fetch_add(1);
    if (i >= count) break;
    Result r = RunHeld(job, static_cast<size_t>(i));
    FrameHeader h{i, r.code, 0, r.out.size(), r.err.size()};
    if (!WriteAll(fd, &h, sizeof h) || !WriteAll(fd, r.out.data(), r.out.size()) ||
        !WriteAll(fd, r.err.data(), r.err.size()))
      break;  // the parent is gone
  }
  _exit(0);
}

// Hands one result on: output to the console, errors to standard error.
void Emit(const Result& r) {
  ConWrite(r.out.data(), r.out.size());
  if (!r.err.empty()) {
    ConFlushError();  // what came before the error lines goes out before them
    std::fwrite(r.err.data(), 1, r.err.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

void ErrorLine(const std::string& line) {
  if (held_errors) {
    *held_errors += line;
    *held_errors += '\n';
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

int RunJobs(const std::vector<std::string>& files, const std::function<int(size_t)>& job) {
  const size_t count = files.size();
  int highest = 0;
  int workers = Cores();
  if (static_cast<size_t>(workers) > count) workers = static_cast<int>(count);
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) {
      highest = std::max(highest, job(i));
      if (ConFlushError() == EPIPE) return EXIT_OUTPUT;
    }
    return highest;
  }

  // The counter the workers take files from, in memory they share.
  void* shared = mmap(nullptr, sizeof(std::atomic<uint64_t>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    ErrorLine(std::string("plantool: ") + std::strerror(errno));
    return EXIT_OUTPUT;
  }
  auto* next = new (shared) std::atomic<uint64_t>(0);
  static_assert(std::atomic<uint64_t>::is_always_lock_free);

  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<int> fds;
  std::vector<pid_t> pids;
  for (int k = 0; k < workers; ++k) {
    int p[2];
    if (pipe(p) != 0) break;
    pid_t pid = fork();
    if (pid < 0) {
      close(p[0]);
      close(p[1]);
      break;
    }
    if (pid == 0) {
      close(p[0]);
      for (int fd : fds) close(fd);
      Worker(p[1], next, count, job);
    }
    close(p[1]);
    fds.push_back(p[0]);
    pids.push_back(pid);
  }

  std::map<size_t, Result> waiting;  // results that came before their turn
  std::vector<std::string> buffers(fds.size());
  size_t turn = 0;
  bool closed_pipe = false;
  std::vector<pollfd> polls;
  for (int fd : fds) polls.push_back({fd, POLLIN, 0});
  size_t open = fds.size();
  // Without any worker (no pipe or process could be made) the jobs run here.
  if (fds.empty())
    for (size_t i = 0; i < count; ++i) waiting.emplace(i, RunHeld(job, i));
  while (!closed_pipe && (open > 0 || waiting.count(turn))) {
    while (!closed_pipe && waiting.count(turn)) {
      auto it = waiting.find(turn);
      Emit(it->second);
      highest = std::max(highest, it->second.code);
      waiting.erase(it);
      ++turn;
      if (ConFlushError() == EPIPE) closed_pipe = true;
    }
    if (closed_pipe || open == 0) break;
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t k = 0; k < polls.size(); ++k) {
      if (polls[k].fd < 0 || !(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[65536];
      ssize_t got = read(polls[k].fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        close(polls[k].fd);
        polls[k].fd = -1;
        --open;
        continue;
      }
      std::string& b = buffers[k];
      b.append(chunk, static_cast<size_t>(got));
      size_t at = 0;
      while (b.size() - at >= sizeof(FrameHeader)) {
        FrameHeader h;
        std::memcpy(&h, b.data() + at, sizeof h);
        const size_t body = static_cast<size_t>(h.outlen + h.errlen);
        if (b.size() - at - sizeof h < body) break;
        const char* p = b.data() + at + sizeof h;
        waiting[static_cast<size_t>(h.index)] =
            Result{h.code, std::string(p, h.outlen), std::string(p + h.outlen, h.errlen)};
        at += sizeof h + body;
      }
      b.erase(0, at);
    }
  }
  for (const pollfd& p : polls)
    if (p.fd >= 0) close(p.fd);
  if (closed_pipe)
    for (pid_t pid : pids) kill(pid, SIGTERM);
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  // A worker that died took its file's result with it: say so in that file's turn.
  while (!closed_pipe && turn < count) {
    auto it = waiting.find(turn);
    if (it != waiting.end()) {
      Emit(it->second);
      highest = std::max(highest, it->second.code);
    } else {
      Emit(Result{EXIT_INPUT, {}, "plantool: " + files[turn] +
                                      ": the worker process reading it ended unexpectedly\n"});
      highest = std::max(highest, EXIT_INPUT);
    }
    ++turn;
  }
  munmap(shared, sizeof(std::atomic<uint64_t>));
  return closed_pipe ? EXIT_OUTPUT : highest;
}
