// Memory: paragraph blocks, the block allocator's rounding, clearing and shortage exit, and the graphics hooks' traces.
#include "platform/memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/support.h"

namespace {

TEST(BlockAllocator, RoundsUpToWholeParagraphsAndClears) {
  struct Case {
    int32_t bytes;
    uint32_t paragraphs;
  } cases[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {44 * 65535, 180222}, {40000, 2500}};
  for (const auto& c : cases) {
    void* p = FPAllocMem(c.bytes);
    EXPECT_EQ(ParaLastRequest(), c.paragraphs) << c.bytes;
    ASSERT_NE(p, nullptr) << c.bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.bytes;
    const auto* b = static_cast<const unsigned char*>(p);
    size_t n = static_cast<size_t>(c.paragraphs) * 16;
    size_t nonzero = 0;
    for (size_t i = 0; i < n; ++i) nonzero += b[i] != 0;
    EXPECT_EQ(nonzero, 0u) << c.bytes;
    EXPECT_EQ(FPFreeMem(p), 0) << c.bytes;
  }
  EXPECT_EQ(FPFreeMem(nullptr), -1);
}

// A block is given back once: a second release, or one of memory it never handed out, is refused.
TEST(BlockAllocator, ReleasesOnlyItsOwnBlocksOnce) {
  void* p = FPAllocMem(100);
  EXPECT_EQ(FPFreeMem(p), 0);
  EXPECT_EQ(FPFreeMem(p), -1);
  int local = 0;
  EXPECT_EQ(FPFreeMem(&local), -1);
}

// The limit counts what is held, not what was ever asked for: released blocks make room again.
TEST(BlockAllocator, TheLimitCountsTheBlocksHeld) {
  ParaSetLimit(4096);
  void* a = ParaAlloc(128);  // 2048 bytes
  void* b = ParaAlloc(128);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(ParaAlloc(1), nullptr);
  EXPECT_EQ(ParaFree(a), 0);
  void* c = ParaAlloc(128);
  EXPECT_NE(c, nullptr);
  ParaSetLimit(0);
  EXPECT_EQ(ParaFree(b), 0);
  EXPECT_EQ(ParaFree(c), 0);
}

// Standard output goes to standard error inside a death test, where the matcher reads it.
void OutputToErrors() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST(BlockAllocatorDeathTest, OutOfMemoryEndsWithCode1) {
  EXPECT_EXIT(
      {
        OutputToErrors();
        ParaSetLimit(4096);
        FPAllocMem(8192);
      },
      testing::ExitedWithCode(1), "^Uh-oh\\.\\.\\.not enough mem\n$");
  EXPECT_EXIT(
      {
        OutputToErrors();
        ParaSetLimit(4096);
        _graphgetmem(60000);
      },
      testing::ExitedWithCode(1), "^Uh-oh\\.\\.\\.not enough mem\n$");
  EXPECT_EXIT(
      {
        OutputToErrors();
        FPAllocMem(-16);
      },
      testing::ExitedWithCode(1), "^Uh-oh\\.\\.\\.not enough mem\n$");
}


TEST(VerboseTraces, EveryGraphicsMemoryRequestIsTraced) {
  void* block = nullptr;
  std::string get = VerboseTraceOf([&] { block = _graphgetmem(40000); });
  EXPECT_EQ(get, "_graphgetmem called to allocate 40000 bytes.\npress any key:\n");
  EXPECT_EQ(ParaLastRequest(), 2500u);
  std::string free = VerboseTraceOf([&] { _graphfreemem(block, 40000); });
  EXPECT_EQ(free, "_graphfreemem called to free 40000 bytes.\npress any key:\n");

  // With the switch off, nothing is printed.
  testing::internal::CaptureStdout();
  _graphfreemem(_graphgetmem(16), 16);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
