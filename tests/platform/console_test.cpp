// The console's open line as both consoles track it, and its final key wait on a real terminal (a pseudo-terminal): keys typed before it are dropped.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Whether a line is open after the last text, as the report asks before its own lines: printed
// text and raw bytes alike end it with their last byte, an empty write changes nothing, and a
// new target starts with no line open.
TEST(ConLineOpen, FollowsTheLastByteWrittenToTheTarget) {
  const struct {
    const char* name;
    std::function<void()> before;
    bool open;
  } cases[] = {
      {"printed text without a line end", [] { ConPrintf("abc"); }, true},
      {"printed text with one", [] { ConPrintf("abc\n"); }, false},
      {"a line end inside, not last", [] { ConPrintf("a\nb"); }, true},
      {"raw bytes without a line end", [] { ConWrite("x\ny", 3); }, true},
      {"raw bytes with one", [] { ConPrintf("abc"); ConWrite("\n", 1); }, false},
      {"an empty write keeps the open line", [] { ConPrintf("abc"); ConWrite("", 0); ConPrintf("%s", ""); }, true},
      {"a new target after an open line", [] { ConPrintf("abc"); ConSetOutput(ConNowhere()); }, false},
  };
  for (const auto& c : cases) {
    std::FILE* before = ConSetOutput(ConNowhere());
    c.before();
    EXPECT_EQ(ConLineOpen(), c.open) << c.name;
    ConSetOutput(before);
  }
}

// Waits until the child has ended (true, with its status) or the time is up (false).
bool Ended(pid_t pid, std::chrono::milliseconds within, int* status) {
  const auto until = Clock::now() + within;
  for (;;) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Bytes waiting to be read on the terminal's input side.
int Waiting(int fd) {
  int n = -1;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The child exits 0 when, after the wait, the key typed after "k" is still there to read:
// the wait takes exactly one key, a new one.
constexpr int KEY_LEFT_AFTER_WAIT = 0, NOTHING_LEFT = 3, SOMETHING_ELSE_LEFT = 2;

TEST(ConWaitKey, DropsTheKeysTypedBeforeItAndWaitsForANewOne) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Raw, so what is typed is readable at once and counted by FIONREAD.
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  cfmakeraw(&t);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
  // Typed while the viewer ran: in the terminal before the wait begins.
  ASSERT_EQ(write(master, "xyz", 3), 3);
  pollfd p{slave, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1) << "the typed keys never reached the terminal";
  ASSERT_EQ(Waiting(slave), 3);

  std::fflush(stdout);  // the child's flush must not repeat the test's own output
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(slave, STDIN_FILENO);
    close(slave);
    close(master);
    ConWaitKey();
    pollfd in{STDIN_FILENO, POLLIN, 0};
    char c = 0;
    if (poll(&in, 1, 5000) != 1 || read(STDIN_FILENO, &c, 1) != 1) _exit(NOTHING_LEFT);
    _exit(c == 'q' ? KEY_LEFT_AFTER_WAIT : SOMETHING_ELSE_LEFT);
  }

  // The wait empties the input before it reads; a wait that took "x" would end with "yz" left.
  int status = 0;
  bool ended = false;
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (Waiting(slave) != 0 && !(ended = Ended(pid, std::chrono::milliseconds(10), &status)) &&
         Clock::now() < until) {
  }
  EXPECT_EQ(Waiting(slave), 0) << "the keys typed before the wait are still there";
  if (!ended) ended = Ended(pid, std::chrono::milliseconds(300), &status);
  EXPECT_FALSE(ended) << "the wait ended on a key typed before it";

  if (!ended) {
    ASSERT_EQ(write(master, "kq", 2), 2);
    ended = Ended(pid, std::chrono::seconds(20), &status);
    EXPECT_TRUE(ended) << "a key typed during the wait did not end it";
    if (ended) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), KEY_LEFT_AFTER_WAIT) << "the wait took more or less than one key";
    }
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(slave);
  close(master);
}

}  // namespace
