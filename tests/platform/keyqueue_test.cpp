// The key queue: a close of the window, or SIGTERM once caught, as the quit request.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/keyboard.h"

namespace {

TEST(KeyQueue, SigtermIsTheQuitRequestOfAClosedWindow) {
  KeyQueueClear();
  CatchTerminate();
  EXPECT_FALSE(QuitRequested());
  ASSERT_EQ(raise(SIGTERM), 0);  // caught: the test goes on
  EXPECT_TRUE(QuitRequested());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(KeyRead(), 27);  // Esc queued, as the close queues it
  EXPECT_TRUE(QuitRequested());  // until the queue is cleared, for panels that take Esc
  KeyQueueClear();
  EXPECT_FALSE(QuitRequested());  // one signal, one request
  // Seen by whichever look comes first, the key read too.
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(KeyRead(), 27);
  KeyQueueClear();
  ReleaseTerminate();
  struct sigaction now = {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);  // the signal's default again once the display closed
}

}  // namespace
