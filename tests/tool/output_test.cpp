// plantool's outputs onto hostile targets: devices, FIFOs, links, missing folders, closed pipes;
// exit codes, messages, permission bits, and every file that was there before left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "support/support.h"
#include "support/unprivileged.h"
#include "tool/demo.h"

namespace fs = std::filesystem;

namespace {

constexpr int RUN_LIMIT_SECONDS = 30;  // a run that takes longer has hung on its output

// Where the program's standard output goes.
enum class Stdout {
  CAPTURED,     // a pipe the test reads
  FULL_DEVICE,  // /dev/full
  CLOSED_PIPE,  // a pipe whose reading end is already closed
  READER_LEAVES,  // a pipe as small as can be whose reader closes it at the first byte, unread
};

struct ToolRun {
  int status = -1;    // exit code, or 128 + signal
  bool hung = false;  // killed at the time limit
  std::string out;    // standard output (when captured)
  std::string err;    // standard error
  std::string fifo;   // what a reader on the FIFO got
};

// Reads what is there without waiting; false once the writer is gone and all is read.
bool Drain(int fd, std::string* into) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into->append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return false;
    return errno == EAGAIN || errno == EINTR;
  }
}

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Runs plantool in dir with the umask given, standard input empty, standard output as asked,
// and (fifo_reader >= 0) the reading end of a FIFO drained while it runs; one_core: on one
// processor only, where a batch runs its maps one after the other instead of in workers.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& dir, Stdout where,
                mode_t mask, int fifo_reader = -1, bool one_core = false) {
  const std::string path = ProgramPath("plantool");
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  const int full = where == Stdout::FULL_DEVICE ? open("/dev/full", O_WRONLY) : -1;
  if (where == Stdout::CLOSED_PIPE) {
    close(out[0]);
    out[0] = -1;
  }
  int leaving = -1;  // the reading end closed, unread, once a byte is in the pipe
  if (where == Stdout::READER_LEAVES) {
    fcntl(out[0], F_SETPIPE_SZ, 1);  // rounded up to one page
    leaving = out[0];
    out[0] = -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(where == Stdout::FULL_DEVICE ? full : out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in, full, out[0], out[1], err[0], err[1], fifo_reader, leaving})
      if (fd > 2) close(fd);
    umask(mask);
    cpu_set_t cpus;
    if (one_core && sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
      int first = 0;
      while (first < CPU_SETSIZE && !CPU_ISSET(first, &cpus)) ++first;
      CPU_ZERO(&cpus);
      CPU_SET(first, &cpus);
      if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) _exit(125);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  if (full >= 0) close(full);
  close(out[1]);
  close(err[1]);

  ToolRun r;
  struct Source {
    int fd;
    std::string* into;
  };
  std::vector<Source> open_ones{{err[0], &r.err}};
  if (out[0] >= 0) open_ones.push_back({out[0], &r.out});
  if (fifo_reader >= 0) open_ones.push_back({fifo_reader, &r.fifo});
  for (const Source& s : open_ones) NonBlocking(s.fd);

  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  int st = 0;
  bool exited = false;
  for (;;) {
    std::vector<pollfd> fds;
    for (const Source& s : open_ones) fds.push_back({s.fd, POLLIN, 0});
    poll(fds.data(), fds.size(), leaving >= 0 ? 1 : 20);
    int held = 0;
    if (leaving >= 0 && ioctl(leaving, FIONREAD, &held) == 0 && held > 0) {
      // An output larger than the pipe holds is not all written yet: the rest meets no reader.
      close(leaving);
      leaving = -1;
    }
    for (size_t i = 0; i < open_ones.size();) {
      // A FIFO reads as ended before its writer came, so it is read to the end only after exit.
      const bool more = Drain(open_ones[i].fd, open_ones[i].into);
      const bool fifo = open_ones[i].fd == fifo_reader;
      if (!more && (!fifo || exited)) {
        if (!fifo) close(open_ones[i].fd);
        open_ones.erase(open_ones.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    if (!exited && waitpid(pid, &st, WNOHANG) == pid) exited = true;
    if (exited && open_ones.empty()) break;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!exited && now.tv_sec - start.tv_sec > RUN_LIMIT_SECONDS) {
      kill(pid, SIGKILL);
      r.hung = true;
    }
  }
  if (leaving >= 0) close(leaving);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}


// The input folder: the demo level and a names file, apart from the folders written into.
struct Inputs {
  std::string dir, map, names;
  std::string png;    // what `render MAP -o` writes into a plain new file
  std::string level;  // what `demo` writes into a plain new file
};
const Inputs& TheInputs() {
  static const Inputs in = [] {
    Inputs i;
    i.dir = ScratchDir();
    Tmap* m = BuildDemoLevel();
    i.map = WriteFile(i.dir + "/level.map", MapBytes(m));
    MapFree(m);
    i.names = WriteFile(i.dir + "/names.h", "// tiles\n#define WALLTILE 0\n#define SPAWN 1405\n");
    ToolRun png = RunTool({"render", i.map, "-o", "ref.png"}, i.dir, Stdout::CAPTURED, 022);
    ToolRun lvl = RunTool({"demo", "ref.map"}, i.dir, Stdout::CAPTURED, 022);
    if (png.status == 0) i.png = ReadFile(i.dir + "/ref.png");
    if (lvl.status == 0) i.level = ReadFile(i.dir + "/ref.map");
    return i;
  }();
  return in;
}

enum class Command { RENDER, DEMO };
const char* CommandName(Command c) { return c == Command::RENDER ? "render" : "demo"; }
std::vector<std::string> ArgsFor(Command c, const std::string& target) {
  if (c == Command::RENDER) return {"render", TheInputs().map, "-o", target};
  return {"demo", target};
}
const std::string& ExpectedBytes(Command c) {
  return c == Command::RENDER ? TheInputs().png : TheInputs().level;
}

// A run's exit code, time-out and messages as one text and back, for a run made in another
// process: what a refused output is judged by (it leaves no output to compare).
std::string Encoded(const ToolRun& r) {
  return std::to_string(r.status) + (r.hung ? " hung\n" : " ran\n") + r.err;
}
ToolRun Decoded(const std::string& text) {
  ToolRun r;
  const size_t eol = text.find('\n');
  if (eol == std::string::npos) {  // no run: the text says why
    r.err = text;
    return r;
  }
  r.status = std::atoi(text.c_str());
  r.hung = text.compare(0, eol, std::to_string(r.status) + " hung") == 0;
  r.err = text.substr(eol + 1);
  return r;
}

// A character device with the memory driver's numbers (3: null, 7: full), made in the test's
// folder, never named from /dev: a plantool that removed its target on failure would take
// the system's device with it.
bool MakeDevice(const std::string& path, unsigned minor) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// One hostile target: how its folder is prepared, the name given, and what must follow.
struct Target {
  const char* name;
  // Prepares the folder; returns why the case can't run here, or "".
  std::function<std::string(const std::string& dir)> setup;
  const char* arg;     // the output name given to the command
  Stdout where;        // standard output
  bool reader;         // a reader holds the FIFO "fifo" open during the run
  mode_t mask;         // the run's umask
  int status;          // exit code
  const char* reason;  // the message's reason ("" no message; the name shown comes first)
  const char* gets;    // where the output lands: a file in the folder, "-" standard output,
                       // "fifo" its reader, "" nowhere
  mode_t mode;         // that file's permission bits afterwards
};

const Target kTargets[] = {
    {"CharacterDevice",
     [](const std::string& d) {
       return MakeDevice(d + "/f", 3) ? "" : std::string("mknod: ") + std::strerror(errno);
     },
     "f", Stdout::CAPTURED, false, 022, 0, "", "", 0},
    {"FullDevice",
     [](const std::string& d) {
       return MakeDevice(d + "/f", 7) ? "" : std::string("mknod: ") + std::strerror(errno);
     },
     "f", Stdout::CAPTURED, false, 022, 4, "No space left on device", "", 0},
    {"FifoWithoutReader",
     [](const std::string& d) {
       return mkfifo((d + "/fifo").c_str(), 0644) == 0
                  ? ""
                  : std::string("mkfifo: ") + std::strerror(errno);
     },
     "fifo", Stdout::CAPTURED, false, 022, 4, "No such device or address", "", 0},
    {"FifoWithReader",
     [](const std::string& d) {
       return mkfifo((d + "/fifo").c_str(), 0644) == 0
                  ? ""
                  : std::string("mkfifo: ") + std::strerror(errno);
     },
     "fifo", Stdout::CAPTURED, true, 022, 0, "", "fifo", 0},
    {"SymlinkToWritableFile",
     [](const std::string& d) {
       WriteFile(d + "/real", "the old output");
       chmod((d + "/real").c_str(), 0640);
       return symlink("real", (d + "/link").c_str()) == 0 ? "" : std::string("symlink failed");
     },
     "link", Stdout::CAPTURED, false, 022, 0, "", "real", 0640},
    {"SymlinkIntoMissingFolder",
     [](const std::string& d) {
       return symlink("missing/out", (d + "/link").c_str()) == 0 ? ""
                                                                 : std::string("symlink failed");
     },
     "link", Stdout::CAPTURED, false, 022, 4, "No such file or directory", "", 0},
    {"PathUnderRegularFile",
     [](const std::string& d) {
       WriteFile(d + "/plain", "a plain file");
       return std::string();
     },
     "plain/out", Stdout::CAPTURED, false, 022, 4, "Not a directory", "", 0},
    {"ReadOnlyFolder",
     [](const std::string& d) {
       fs::create_directory(d + "/ro");
       WriteFile(d + "/ro/out", "the old output");
       chmod((d + "/ro").c_str(), 0555);
       return std::string();
     },
     "ro/out", Stdout::CAPTURED, false, 022, 4, "Permission denied", "", 0},
    {"Folder",
     [](const std::string& d) {
       fs::create_directory(d + "/sub");
       WriteFile(d + "/sub/keep", "kept");
       return std::string();
     },
     "sub", Stdout::CAPTURED, false, 022, 4, "Is a directory", "", 0},
    {"Socket",
     [](const std::string& d) {
       // Bound and closed at once: the socket file stays, with no one listening.
       int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un addr{};
       addr.sun_family = AF_UNIX;
       std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/sock", d.c_str());
       const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
       if (fd >= 0) close(fd);
       return bound ? "" : std::string("bind: ") + std::strerror(errno);
     },
     "sock", Stdout::CAPTURED, false, 022, 4, "not a regular file, character device or FIFO", "",
     0},
    {"ExistingFileKeepsItsMode",
     [](const std::string& d) {
       WriteFile(d + "/out", "the old output");
       chmod((d + "/out").c_str(), 0604);
       return std::string();
     },
     "out", Stdout::CAPTURED, false, 022, 0, "", "out", 0604},
    {"NewFileGets0666LessTheUmask", [](const std::string&) { return std::string(); }, "new",
     Stdout::CAPTURED, false, 002, 0, "", "new", 0664},
    {"DashToStandardOutput", [](const std::string&) { return std::string(); }, "-",
     Stdout::CAPTURED, false, 022, 0, "", "-", 0},
    {"DashOntoClosedPipe", [](const std::string&) { return std::string(); }, "-",
     Stdout::CLOSED_PIPE, false, 022, 4, "", "", 0},
    {"DashOntoFullDevice", [](const std::string&) { return std::string(); }, "-",
     Stdout::FULL_DEVICE, false, 022, 4, "No space left on device", "", 0},
};

// Test names and failure lines show the case's name, not its bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
void PrintTo(Command c, std::ostream* os) { *os << CommandName(c); }

class HostileTarget : public testing::TestWithParam<std::tuple<Target, Command>> {};

TEST_P(HostileTarget, ExitCodeMessageModeAndEveryOtherFileAsItWas) {
  const Target& t = std::get<0>(GetParam());
  const Command c = std::get<1>(GetParam());
  ASSERT_FALSE(ExpectedBytes(c).empty()) << CommandName(c) << " into a plain file failed";
  const std::string dir = ScratchDir();
  const std::string cannot = t.setup(dir);
  if (!cannot.empty()) GTEST_SKIP() << cannot;

  int reader = -1;
  if (t.reader) {
    reader = open((dir + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
  }
  const FolderSnapshot before = TakeSnapshot(dir);
  // A read-only folder refuses only a user without root's rights: the run is made as one.
  const bool read_only = std::string(t.arg) == "ro/out";
  std::string unprivileged;
  const auto run = [&] { return RunTool(ArgsFor(c, t.arg), dir, t.where, t.mask, reader); };
  const ToolRun r = read_only ? Decoded(RunUnprivileged({dir, TheInputs().dir},
                                                        [&] { return Encoded(run()); },
                                                        &unprivileged))
                              : run();
  if (reader >= 0) close(reader);
  FolderSnapshot after = TakeSnapshot(dir);
  if (read_only) chmod((dir + "/ro").c_str(), 0755);
  if (!unprivileged.empty()) GTEST_SKIP() << unprivileged;

  EXPECT_FALSE(r.hung) << "killed after " << RUN_LIMIT_SECONDS << " s";
  EXPECT_EQ(r.status, t.status) << r.err;
  const std::string shown = std::string(t.arg) == "-" ? "standard output" : t.arg;
  EXPECT_EQ(r.err, *t.reason ? "plantool: " + shown + ": " + t.reason + "\n" : "");

  const std::string gets = t.gets;
  const std::string& expected = ExpectedBytes(c);
  if (gets == "-") {
    EXPECT_TRUE(r.out == expected)
        << r.out.size() << " bytes on standard output, not " << expected.size();
  } else {
    EXPECT_EQ(r.out, "");
  }
  if (gets == "fifo") {
    EXPECT_TRUE(r.fifo == expected)
        << r.fifo.size() << " bytes through the FIFO, not " << expected.size();
  }
  if (!gets.empty() && gets != "-" && gets != "fifo") {
    ASSERT_TRUE(after.count(gets)) << gets << " was not written";
    EXPECT_TRUE(after[gets].data == expected) << gets << " holds other bytes";
    EXPECT_EQ(after[gets].mode, S_IFREG | t.mode) << std::oct << after[gets].mode;
    after.erase(gets);
    FolderSnapshot was = before;
    was.erase(gets);
    EXPECT_EQ(SnapshotChanges(was, after), "");
  } else {
    EXPECT_EQ(SnapshotChanges(before, after), "");
  }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Target, Command>>& info) {
  return std::string(CommandName(std::get<1>(info.param))) + "_" + std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(WritingCommands, HostileTarget,
                         testing::Combine(testing::ValuesIn(kTargets),
                                          testing::Values(Command::RENDER, Command::DEMO)),
                         CaseName);

// What the smallest pipe holds: one page of memory.
size_t SmallestPipe() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// The command head followed by the same map n times: a batch of n maps.
std::vector<std::string> Batch(std::vector<std::string> head, const std::string& map, size_t n) {
  head.insert(head.end(), n, map);
  return head;
}

// Commands that write only to standard output: a full device is a failed write with its reason;
// a reader that went away, before the output or in its middle, ends the program quietly. Both
// are exit code 4, also in a batch of several maps, whether its workers run them or (on one
// processor) the program itself.
TEST(StandardOutput, AFailedWriteEndsWithCode4AndAClosedPipeQuietly) {
  const Inputs& in = TheInputs();
  const struct {
    std::vector<std::string> args;
    bool one_core;
  } commands[] = {
      {{"stats", in.map}, false},
      {{"stats", "--json", in.map}, false},
      {{"check", in.map}, false},
      {{"info", in.map, "0", "--names", in.names}, false},
      {{"dump", in.map, "sector", "0"}, false},
      {{"dump", in.map, "wall", "0"}, false},
      {{"--help"}, false},
      {Batch({"stats"}, in.map, 120), false},
      {Batch({"check", "--json"}, in.map, 2), false},
      {Batch({"stats"}, in.map, 120), true},
      {Batch({"check", "--json"}, in.map, 2), true},
  };
  const struct {
    Stdout where;
    const char* err;
  } onto[] = {
      {Stdout::FULL_DEVICE, "plantool: standard output: No space left on device\n"},
      {Stdout::CLOSED_PIPE, ""},
      {Stdout::READER_LEAVES, ""},
  };
  for (const auto& [args, one_core] : commands) {
    // Each command has output to lose: it runs cleanly onto a pipe first.
    const ToolRun good = RunTool(args, in.dir, Stdout::CAPTURED, 022, -1, one_core);
    EXPECT_EQ(good.status, 0) << args[0] << ": " << good.err;
    EXPECT_FALSE(good.out.empty()) << args[0];
    for (const auto& o : onto) {
      // A reader can leave in the middle only of an output its pipe cannot hold.
      if (o.where == Stdout::READER_LEAVES && good.out.size() <= SmallestPipe()) continue;
      const ToolRun r = RunTool(args, in.dir, o.where, 022, -1, one_core);
      const std::string shown = args[0] + " " + args.back() + (one_core ? " on one core" : "");
      EXPECT_FALSE(r.hung) << shown;
      EXPECT_EQ(r.status, 4) << shown;
      EXPECT_EQ(r.err, o.err) << shown;
    }
  }
}

}  // namespace
