// DOS-style files: opening only regular files with the reason of a refusal, handles above the standard streams, whole reads and writes, and the test seams.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

// Only a regular file opens; anything else is refused with the system's reason, or with
// "not a regular file" for what exists but is no file (a FIFO, a device).
TEST(DosOpen, OpensOnlyRegularFilesAndSaysWhyNot) {
  const std::string dir = ScratchDir();
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool opens;
    std::string reason;
  } cases[] = {
      {WriteFile(dir + "/plain", "abc"), true, ""},
      {dir + "/absent", false, "No such file or directory"},
      {dir, false, "Is a directory"},
      {fifo, false, "not a regular file"},  // no writer: opening must not wait for one
      {"/dev/null", false, "not a regular file"},
  };
  for (const auto& c : cases) {
    DosOpenReason = "";
    const int h = DosOpen(c.path.c_str());
    if (c.opens) {
      EXPECT_GT(h, 2) << c.path;  // never a standard stream's number
      EXPECT_EQ(DosClose(h), 0) << c.path;
    } else {
      EXPECT_EQ(h, -1) << c.path;
      EXPECT_EQ(std::string(DosOpenReason), c.reason) << c.path;
    }
  }
}

// What DosWrite writes DosRead reads back whole; a read past the end returns what there was,
// one at the end 0, and a bad handle -1.
TEST(DosFiles, WriteThenReadBackWhole) {
  const std::string path = ScratchDir() + "/data";
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  int h = DosCreate(path.c_str());
  ASSERT_GT(h, 2);
  EXPECT_EQ(DosWrite(h, bytes.data(), static_cast<uint32_t>(bytes.size())), 100000);
  EXPECT_EQ(DosClose(h), 0);
  h = DosOpen(path.c_str());
  ASSERT_GT(h, 2);
  std::vector<char> buf(120000);
  EXPECT_EQ(DosRead(h, buf.data(), 60000), 60000);
  EXPECT_EQ(DosRead(h, buf.data() + 60000, 60000), 40000);
  EXPECT_EQ(DosRead(h, buf.data(), 10), 0);
  EXPECT_EQ(std::string(buf.data(), 100000), bytes);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(DosRead(h, buf.data(), 10), -1);
  EXPECT_EQ(DosWrite(h, buf.data(), 10), -1);
}

// The seams: the observer sees every read request with its size and destination, and the
// write limit shortens every write to at most that many bytes.
TEST(DosFiles, TheReadObserverAndTheWriteLimit) {
  const std::string path = ScratchDir() + "/data";
  int h = DosCreate(path.c_str());
  ASSERT_GT(h, 2);
  DosWriteLimit = 6;
  EXPECT_EQ(DosWrite(h, "0123456789", 10), 6);
  DosWriteLimit = -1;
  EXPECT_EQ(DosWrite(h, "abcd", 4), 4);
  DosClose(h);

  struct Seen {
    const void* dest;
    uint32_t n;
  };
  static std::vector<Seen>* seen;
  std::vector<Seen> got;
  seen = &got;
  DosReadObserver = [](int, const void* dest, uint32_t n) { seen->push_back({dest, n}); };
  char buf[16] = {};
  h = DosOpen(path.c_str());
  EXPECT_EQ(DosRead(h, buf, 3), 3);
  EXPECT_EQ(DosRead(h, buf + 3, 13), 7);
  DosReadObserver = nullptr;
  DosClose(h);
  EXPECT_EQ(std::string(buf, 10), "012345abcd");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].dest, buf);
  EXPECT_EQ(got[0].n, 3u);
  EXPECT_EQ(got[1].dest, buf + 3);
  EXPECT_EQ(got[1].n, 13u);
}

}  // namespace
