// Test helpers: scratch files, running the programs, framebuffer reads.
#include "support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "map/mapio.h"
#include "platform/memory.h"
#include "platform/display.h"
#include "surface/graph.h"
#include "view/view.h"

namespace fs = std::filesystem;

namespace {
// Removes the recorded folders when the static object in Dirs() is destroyed at normal exit. A
// failure lands in ec instead of throwing out of the destructor. A process that ends through _exit
// or a signal runs no static destructors and leaves the folders alone.
struct Cleanup {
  std::vector<std::string> dirs;
  ~Cleanup() {
    std::error_code ec;
    for (auto& d : dirs) fs::remove_all(d, ec);
  }
};
// Built on the first call, so ScratchDir already works while other statics are being initialised,
// as scratch_settings needs.
Cleanup& Dirs() {
  static Cleanup c;
  return c;
}

// Reads until end of file or an error, then closes fd. A pipe reports end of file only once every
// copy of its write end is closed.
std::string Drain(int fd) {
  std::string s;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}
}  // namespace

std::string ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "pvtest.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer ending in a zero byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) std::abort();
  Dirs().dirs.push_back(buf.data());
  return buf.data();
}

namespace {
// Every test process keeps the viewer's remembered settings in a scratch file of its own, so no
// test reads or writes the user's, and turns off the failure message box; the programs a test
// starts inherit both.
[[maybe_unused]] const bool scratch_settings = [] {
  setenv("PLANVIEW_CONFIG", (ScratchDir() + "/planview.conf").c_str(), 1);
  // A failing planview run with pipes would open a message box where there is a display.
  setenv("PLANVIEW_MESSAGE_BOX", "0", 1);
  return true;
}();
}  // namespace

std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string ProgramPath(const std::string& program) {
  // The environment variable wins over the folder compiled in; with neither, the current folder is
  // used.
  const char* dir = std::getenv("PLANVIEW_BIN");
#ifdef PLANVIEW_BIN
  if (!dir) dir = PLANVIEW_BIN;
#endif
  return std::string(dir ? dir : ".") + "/" + program;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, const std::string& stdin_text) {
  std::string path = ProgramPath(program);
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its own copy of in[1] too, or its standard input would never reach end
    // of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // _exit skips the exit handlers copied from the parent, among them the one that deletes the
    // scratch folders. 126 means the folder could not be entered, 127 that the program could not
    // be started.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held out[1] or err[1], Drain would wait forever for end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Input is fed from its own thread, so a child that fills its output pipe before reading cannot
  // block both sides.
  std::thread feeder([&] {
    if (!stdin_text.empty()) {
      ssize_t w = write(in[1], stdin_text.data(), stdin_text.size());
      (void)w;
    }
    close(in[1]);
  });
  RunResult r;
  // Both outputs are drained at once; reading them in turn could hang when the child fills the one
  // left waiting.
  std::thread errs([&] { r.err = Drain(err[0]); });
  r.out = Drain(out[0]);
  errs.join();
  feeder.join();
  int st = 0;
  waitpid(pid, &st, 0);
  // Exit code 3 gives 3; a child killed by signal 11 gives 139.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

std::string MapBytes(const Tmap* map) {
  std::string path = ScratchDir() + "/level.map";
  SaveMap(path.c_str(), map);
  return ReadFile(path);
}

void OpenPlanScreen(const Tplayerstart* start) {
  SetHeadless(true);
  ResetView();
  Screen.Usinggraph = 1;
  // googletest allows one stdout capture at a time, so this must not be called inside another.
  testing::internal::CaptureStdout();
  InitScreen(start);
  testing::internal::GetCapturedStdout();
}

uint8_t Pixel(int x, int y) { return VideoRam[y][x]; }

int CountColour(int c, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += VideoRam[y][x] == c;
  return n;
}

int CountLit(int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += VideoRam[y][x] != 0;
  return n;
}

void ClearVideo() { std::memset(VideoRam[0], 0, VideoBytes()); }

FolderSnapshot TakeSnapshot(const std::string& dir) {
  FolderSnapshot s;
  std::error_code ec;
  // A folder that cannot be opened gives the end iterator at once, hence an empty snapshot.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string p = it->path().string();
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) continue;
    FolderEntry e;
    e.mode = st.st_mode;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) e.rdev = st.st_rdev;
    // Goes by the owner's read bit; a file without it is recorded with empty data.
    if (S_ISREG(st.st_mode) && (st.st_mode & 0400)) e.data = ReadFile(p);
    if (S_ISLNK(st.st_mode)) e.data = std::filesystem::read_symlink(p, ec).string();
    // Cuts off dir and one slash: with dir "/tmp/a", "/tmp/a/sub/f" becomes "sub/f". So dir must
    // be passed without a trailing slash.
    s[p.substr(dir.size() + 1)] = e;
  }
  return s;
}

// Works on mode, device numbers and data alone, so a file rewritten with the same bytes counts as
// unchanged. Names come in map order, the new ones last.
std::string SnapshotChanges(const FolderSnapshot& before, const FolderSnapshot& after) {
  std::string out;
  for (const auto& [name, e] : before) {
    auto it = after.find(name);
    if (it == after.end())
      out += " gone:" + name;
    else if (!(it->second == e))
      out += " changed:" + name;
  }
  for (const auto& [name, e] : after)
    if (!before.count(name)) out += " new:" + name;
  return out;
}

std::string VerboseTraceOf(const std::function<void()>& f) {
  // Keeps the real standard input to put back after f, which must return normally for the
  // restoring steps to run. Verbose ends at 0 whatever it was before.
  int saved = dup(STDIN_FILENO);
  int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  close(null);
  testing::internal::CaptureStdout();
  Verbose = 1;
  f();
  Verbose = 0;
  std::string out = testing::internal::GetCapturedStdout();
  dup2(saved, STDIN_FILENO);
  close(saved);
  return out;
}
