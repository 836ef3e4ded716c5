// Whole-file output: replacing files whole, following links, devices and FIFOs in place,
// and failures that leave every file as it was.
#include "platform/outfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/support.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {


// Uses lstat, so a link shows as a link, and returns the type bits too: comparing with S_IFREG |
// 0640 checks the kind and the permissions at once. A name that isn't there gives 0.
mode_t ModeOf(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

// One write's result with the reason and errno value it handed back, kept together so that a test
// can restore the umask, limits or standard output first and check afterwards.
struct Outcome {
  bool ok;
  std::string why;
  int err;
};
Outcome Write(const std::string& path, const std::string& bytes) {
  // The start values are ones no case expects, so a call that left why or err unset shows up;
  // success has to set err to 0 itself.
  Outcome o{false, "untouched", -1};
  o.ok = WriteWholeFile(path.c_str(), bytes.data(), bytes.size(), &o.why, &o.err);
  return o;
}

// Sets the umask for one test and puts the old one back.
struct UmaskFor {
  mode_t old;
  // umask returns the mask it replaces, which is what the destructor needs. The mask belongs to
  // the whole process, so files the test makes itself while this object lives are cut by it too.
  explicit UmaskFor(mode_t m) : old(umask(m)) {}
  ~UmaskFor() { umask(old); }
};

// A payload larger than a pipe's buffer, so FIFO and pipe writers must wait for the reader.
std::string Payload(size_t n) {
  std::string s(n, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes, so lost or doubled blocks
  // are noticed: byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// A listening-free Unix socket bound at path; the descriptor is kept open by the caller.
int BindSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  // bind is what creates the socket's name in the folder. Nothing listens on it, since the test
  // only needs a path that is neither a file, a device nor a FIFO.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

TEST(WriteWholeFile, ReplacesARegularFileWholeAndKeepsItsPermissionBits) {
  UmaskFor mask(022);
  // With the umask at 022 a newly created file could not have the group's or others' write bit, so
  // 0660 and 0666 pass only if the old file's mode is put on the new one explicitly.
  const mode_t modes[] = {0600, 0644, 0604, 0640, 0751, 0660, 0666};
  for (mode_t m : modes) {
    const std::string dir = ScratchDir();
    const std::string path = WriteFile(dir + "/out.png", "the old picture, longer than the new");
    ASSERT_EQ(chmod(path.c_str(), m), 0);
    // A reader of the old file keeps the old bytes: the file is replaced, never rewritten.
    const int old_fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(old_fd, 0);

    // The new bytes are shorter than the old ones on purpose: an overwrite that did not cut the
    // file would leave the old tail after "new".
    const Outcome o = Write(path, "new");
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(ModeOf(path), S_IFREG | m) << std::oct << m;
    char buf[64] = {};
    // The descriptor still refers to the old file after its name has gone to the new one. All 36
    // old bytes must be there; reading one byte less than the zeroed buffer holds keeps it a
    // terminated string.
    EXPECT_EQ(pread(old_fd, buf, sizeof buf - 1, 0), 36);
    EXPECT_STREQ(buf, "the old picture, longer than the new");
    close(old_fd);
    EXPECT_EQ(TakeSnapshot(dir).size(), 1u) << "only the target is left in the folder";
  }
}

TEST(WriteWholeFile, ANewFileGets0666LessTheUmask) {
  const mode_t masks[] = {0, 022, 027, 002, 077, 0777};
  for (mode_t u : masks) {
    const std::string dir = ScratchDir();  // made before the umask, which would apply to it
    UmaskFor mask(u);
    // The length is given because the data starts with a zero byte; built from the bare literal,
    // the string would be empty.
    const Outcome o = Write(dir + "/fresh.map", std::string("\0\1\2", 3));
    EXPECT_TRUE(o.ok) << o.why;
    // Checked before the chmod below changes the mode. For example, umask 027 leaves 0666 & ~027 =
    // 0640, and 0777 leaves no permission bit at all.
    EXPECT_EQ(ModeOf(dir + "/fresh.map"), S_IFREG | (0666 & ~u)) << "umask " << std::oct << u;
    chmod((dir + "/fresh.map").c_str(), 0600);  // readable again after umask 0777
    EXPECT_EQ(ReadFile(dir + "/fresh.map"), std::string("\0\1\2", 3));
    EXPECT_EQ(TakeSnapshot(dir).size(), 1u) << "no temporary file is left";
  }
}

TEST(WriteWholeFile, SymlinksAreFollowedAndStay) {
  UmaskFor mask(022);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  // name, bytes (mode 0640)
    std::vector<std::pair<const char*, const char*>> links;  // name, target text
    const char* write;                                       // the path written
    const char* gets;                                        // the file that must hold the bytes
    mode_t mode;                                             // its mode afterwards
  };
  // In the chain, a leads to b, b to sub/c, and "../real.png" counts from sub, so it ends at
  // real.png in the scratch folder. The decoy has the same name as the true target one folder
  // higher: a writer that took the target from the wrong folder would change it.
  const Case cases[] = {
      {"link to a file",
       {{"real.png", "old"}},
       {{"link.png", "real.png"}},
       "link.png",
       "real.png",
       0640},
      {"relative target counts from the link's folder",
       {{"real.png", "decoy"}, {"sub/real.png", "old"}},
       {{"sub/link.png", "real.png"}},
       "sub/link.png",
       "sub/real.png",
       0640},
      {"link into another folder",
       {{"sub/real.png", "old"}},
       {{"link.png", "sub/real.png"}},
       "link.png",
       "sub/real.png",
       0640},
      {"chain of links",
       {{"real.png", "old"}},
       {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../real.png"}},
       "a",
       "real.png",
       0640},
      {"link through a linked folder",
       {{"sub/real.png", "old"}},
       {{"alias", "sub"}, {"sub/link", "real.png"}},
       "alias/link",
       "sub/real.png",
       0640},
      {"dangling link whose folder exists creates the file it names",
       {{"sub/keep", "k"}},
       {{"link.png", "sub/made.png"}},
       "link.png",
       "sub/made.png",
       0644},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir();
    fs::create_directory(dir + "/sub");
    for (auto& [name, bytes] : c.files) {
      WriteFile(dir + "/" + name, bytes);
      // 0640 differs from the 0644 a new file gets under umask 022, so the mode tells a replaced
      // file that kept its permissions from one made afresh.
      chmod((dir + "/" + name).c_str(), 0640);
    }
    // symlink stores the text as given and does not look for the target, so links can be made in
    // any order and may point at nothing.
    for (auto& [name, target] : c.links) ASSERT_EQ(symlink(target, (dir + "/" + name).c_str()), 0);
    FolderSnapshot before = TakeSnapshot(dir);
    const Outcome o = Write(dir + "/" + c.write, "NEW");
    EXPECT_TRUE(o.ok) << c.what << ": " << o.why;
    FolderSnapshot after = TakeSnapshot(dir);
    const std::string gets = c.gets;
    ASSERT_TRUE(after.count(gets)) << c.what;
    EXPECT_EQ(after[gets].data, "NEW") << c.what;
    EXPECT_EQ(after[gets].mode, S_IFREG | c.mode) << c.what;
    // With the target taken out of both snapshots, everything else must match: the links, the
    // decoy and the other files, and no leftover temporary file. For the dangling link the target
    // is missing from the first snapshot, and erasing it there does nothing.
    before.erase(gets);
    after.erase(gets);
    EXPECT_EQ(SnapshotChanges(before, after), "") << c.what;
  }
}

TEST(WriteWholeFile, ARelativePathWithLinksIsFollowedFromTheWorkingFolder) {
  const std::string dir = ScratchDir();
  fs::create_directory(dir + "/sub");
  WriteFile(dir + "/sub/real", "old");
  ASSERT_EQ(symlink("real", (dir + "/sub/link").c_str()), 0);
  const std::string was = fs::current_path().string();
  // The working folder belongs to the whole process, so it is put back right after the write and
  // before the results are checked. The link's text "real" counts from sub, not from this folder.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const Outcome o = Write("sub/link", "NEW");
  ASSERT_EQ(chdir(was.c_str()), 0);
  EXPECT_TRUE(o.ok) << o.why;
  EXPECT_EQ(ReadFile(dir + "/sub/real"), "NEW");
  EXPECT_TRUE(fs::is_symlink(dir + "/sub/link"));
}

// Failures: each leaves the folder exactly as it was, with no temporary file behind.
TEST(WriteWholeFile, AFailureLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    const char* write;
    // The errno value the write must report. It is 0 where the refusal is the writer's own
    // decision and no system call failed, as for the socket; such a case needs its own text in
    // why.
    int err;
    const char* why;  // null: strerror(err)
  };
  const Case cases[] = {
      {"symlink into a missing folder", "into-missing", ENOENT, nullptr},
      {"dangling chain into a missing folder", "chain", ENOENT, nullptr},
      {"missing folder", "nowhere/out.png", ENOENT, nullptr},
      {"path under a regular file", "plain/out.png", ENOTDIR, nullptr},
      {"path under a link to a regular file", "plain-link/out.png", ENOTDIR, nullptr},
      {"a folder", "sub", EISDIR, nullptr},
      {"a link to a folder", "sub-link", EISDIR, nullptr},
      {"a new name ending in a slash", "newdir/", EISDIR, nullptr},
      {"a file named with a slash after it", "plain/", ENOTDIR, nullptr},
      {"a link loop", "loop-a", ELOOP, nullptr},
      {"a socket", "sock", 0, "not a regular file, character device or FIFO"},
      {"a FIFO without a reader", "fifo", ENXIO, nullptr},
      {"a link to a FIFO without a reader", "fifo-link", ENXIO, nullptr},
  };
  const std::string dir = ScratchDir();
  fs::create_directory(dir + "/sub");
  WriteFile(dir + "/sub/inside", "kept");
  WriteFile(dir + "/plain", "plain bytes");
  ASSERT_EQ(symlink("missing/out.png", (dir + "/into-missing").c_str()), 0);
  ASSERT_EQ(symlink("into-missing", (dir + "/chain").c_str()), 0);
  ASSERT_EQ(symlink("plain", (dir + "/plain-link").c_str()), 0);
  ASSERT_EQ(symlink("sub", (dir + "/sub-link").c_str()), 0);
  // The two links name each other, so following them never reaches a file and has to end with
  // ELOOP.
  ASSERT_EQ(symlink("loop-b", (dir + "/loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (dir + "/loop-b").c_str()), 0);
  // Opening a FIFO for writing normally waits for a reader; with O_NONBLOCK it fails at once with
  // ENXIO, which is the error the two FIFO cases expect.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("fifo", (dir + "/fifo-link").c_str()), 0);
  const int sock = BindSocket(dir + "/sock");
  ASSERT_GE(sock, 0);
  // A FIFO that made the writer wait for a reader would hang the test: the watchdog ends it.
  alarm(60);
  for (const Case& c : cases) {
    // Taken anew for each case, so that a change made by one case is not reported again for those
    // after it.
    const FolderSnapshot before = TakeSnapshot(dir);
    const Outcome o = Write(dir + "/" + c.write, "NEW BYTES");
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what << ": " << o.why;
    EXPECT_EQ(o.why, c.why ? c.why : std::strerror(c.err)) << c.what;
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(dir)), "") << c.what;
  }
  // Cancels the watchdog; otherwise its SIGALRM would end the process during some later test.
  alarm(0);
  close(sock);
}

TEST(WriteWholeFile, AFileThatCannotBeWrittenWholeIsNotReplacedAndNoTemporaryStays) {
  // The file size limit makes the write stop part-way with EFBIG, as a full disk would.
  const std::string dir = ScratchDir();
  WriteFile(dir + "/out.png", "the old file");
  chmod((dir + "/out.png").c_str(), 0640);
  const FolderSnapshot before = TakeSnapshot(dir);
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit small = was;
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process when a write goes past the limit. Ignored, it lets the
  // write fail with EFBIG, so this must be in place before the limit is lowered.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Outcome replace = Write(dir + "/out.png", Payload(100000));
  const Outcome create = Write(dir + "/new.png", Payload(100000));
  // The limit goes back before the signal's handler does, and both before the checks, whose own
  // output may go to a file and would fall under the limit.
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(replace.ok);
  EXPECT_EQ(replace.err, EFBIG) << replace.why;
  EXPECT_FALSE(create.ok);
  EXPECT_EQ(create.err, EFBIG) << create.why;
  EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(dir)), "");
}

// What the replacement's flush and rename were given, in their order, and the error each is
// made to give (0: the system's call runs).
struct CallLog {
  std::vector<std::string> calls;  // "fsync SIZE" with the file's size then, "rename"
  // Inode numbers, which stay with a file through a rename and so show whether two calls concerned
  // the same file.
  ino_t synced = 0, renamed = 0;   // the file flushed, the file renamed
  int sync_error = 0, rename_error = 0;
};
// The logging functions receive only the arguments of the calls they stand in for, so they find
// the log through this pointer. It is set while a LoggedCalls object lives and null otherwise.
CallLog* call_log = nullptr;

int LoggedSync(int fd) {
  struct stat st {};
  fstat(fd, &st);
  // The size is taken at the moment of the flush, so a flush made before all the bytes were
  // written would be logged with a smaller number.
  call_log->calls.push_back("fsync " + std::to_string(st.st_size));
  call_log->synced = st.st_ino;
  // A made-up failure looks like the system's own, with errno set and -1 returned, and the real
  // call is not run. The attempt is already in the log by then.
  if (call_log->sync_error) {
    errno = call_log->sync_error;
    return -1;
  }
  return fsync(fd);
}
int LoggedRename(const char* from, const char* to) {
  call_log->calls.push_back("rename");
  struct stat st {};
  // Looked up before the rename, because afterwards the old name no longer exists.
  call_log->renamed = lstat(from, &st) == 0 ? st.st_ino : 0;
  if (call_log->rename_error) {
    errno = call_log->rename_error;
    return -1;
  }
  return rename(from, to);
}

// Puts the logging calls in for one test and the system's back after it.
struct LoggedCalls {
  CallLog log;
  // The pointer is set before the logging calls go in, and the destructor undoes this in reverse,
  // so no logged call can find it null. It points into this object, so only one may live at a time
  // and it must not be copied.
  LoggedCalls() {
    // Static, so that the table outlives the constructor that hands out its address.
    static const OutfileCalls logged{LoggedSync, LoggedRename};
    call_log = &log;
    SetOutfileCalls(&logged);
  }
  ~LoggedCalls() {
    SetOutfileCalls(nullptr);
    call_log = nullptr;
  }
};

TEST(WriteWholeFile, TheWholeTemporaryFileIsOnTheDiskBeforeItIsRenamed) {
  const std::string payload = Payload(100000);
  for (const bool exists : {true, false}) {
    const std::string dir = ScratchDir();
    if (exists) WriteFile(dir + "/out.png", "the old picture");
    // Made after the old file is written and afresh in each round, so the log holds this write's
    // calls alone.
    LoggedCalls logged;
    const Outcome o = Write(dir + "/out.png", payload);
    ASSERT_TRUE(o.ok) << o.why;
    const std::vector<std::string> order = {"fsync " + std::to_string(payload.size()), "rename"};
    // The whole list is compared, so a missing, repeated or extra logged call fails as well as a
    // wrong order. For this payload it has to be "fsync 100000", then "rename".
    EXPECT_EQ(logged.log.calls, order) << (exists ? "replacing" : "creating");
    // The file flushed is the one renamed, and the one that now has the name.
    struct stat now {};
    ASSERT_EQ(stat((dir + "/out.png").c_str(), &now), 0);
    EXPECT_EQ(logged.log.synced, now.st_ino);
    EXPECT_EQ(logged.log.renamed, now.st_ino);
  }
}

TEST(WriteWholeFile, AFailedFlushOrRenameLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    int sync_error, rename_error;
    bool ok;  // a file system without sync support has nothing to flush: the write goes on
  };
  // EINVAL is what fsync gives for a file that does not support syncing, so it alone is let pass.
  // EIO and ENOSPC mean the bytes may not be on the disk, and the old file must then stay.
  const Case cases[] = {
      {"flush fails", EIO, 0, false},
      {"flush finds no room", ENOSPC, 0, false},
      {"flush not supported", EINVAL, 0, true},
      {"rename fails", 0, EIO, false},
  };
  for (const Case& c : cases) {
    for (const bool exists : {true, false}) {
      const std::string dir = ScratchDir();
      if (exists) WriteFile(dir + "/out.png", "the old picture");
      const FolderSnapshot before = TakeSnapshot(dir);
      LoggedCalls logged;
      logged.log.sync_error = c.sync_error;
      logged.log.rename_error = c.rename_error;
      const Outcome o = Write(dir + "/out.png", "NEW");
      const std::string shown = std::string(c.what) + (exists ? ", replacing" : ", creating");
      EXPECT_EQ(o.ok, c.ok) << shown;
      if (c.ok) {
        EXPECT_EQ(ReadFile(dir + "/out.png"), "NEW") << shown;
        continue;
      }
      // No failing case sets both errors, so the one that is set is the one the write must report.
      EXPECT_EQ(o.err, c.sync_error ? c.sync_error : c.rename_error) << shown;
      EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(dir)), "") << shown;
    }
  }
}

TEST(WriteWholeFile, AReadOnlyFileOrFolderIsRefused) {
  const std::string dir = ScratchDir();
  fs::create_directory(dir + "/ro");
  WriteFile(dir + "/ro/out.png", "in a read-only folder");
  WriteFile(dir + "/readonly.png", "a read-only file");
  chmod((dir + "/readonly.png").c_str(), 0444);
  // Done after the files inside are made, since a folder with mode 0555 takes no new names from an
  // ordinary user.
  chmod((dir + "/ro").c_str(), 0555);
  const FolderSnapshot before = TakeSnapshot(dir);
  std::string cannot;
  // Root passes over permission bits, so the writes run without its rights. The function hands
  // back its findings as text, empty when every write was refused with EACCES, and the checks are
  // made here.
  const std::string wrong = RunUnprivileged(
      {dir},
      [&] {
        std::string w;
        // Renaming over a file needs write permission on the folder, not on the file. So
        // /readonly.png, which lies outside the read-only folder, tests that the file's own mode
        // is respected.
        for (const char* p : {"/ro/out.png", "/ro/new.png", "/readonly.png"}) {
          const Outcome o = Write(dir + p, "NEW");
          if (o.ok || o.err != EACCES) w += std::string(p) + ": " + (o.ok ? "written" : o.why) + "\n";
        }
        return w;
      },
      &cannot);
  // Taken before the folder's mode is changed back, or that change would count as a difference.
  // The chmod in turn comes before the skip, which leaves the test, so the folder can be emptied
  // either way.
  const FolderSnapshot after = TakeSnapshot(dir);
  chmod((dir + "/ro").c_str(), 0755);
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(SnapshotChanges(before, after), "");
}

TEST(WriteWholeFile, CharacterDevicesAndLinksToThemAreWrittenWhereTheyAre) {
  // Devices made in a scratch folder, so that a writer that removed or replaced its target
  // could never take the system's own. Without mknod, only a writer without root's rights may
  // be pointed at the system's devices: it could not remove them.
  const std::string dir = ScratchDir();
  std::string null = dir + "/null", full = dir + "/full";
  bool system_devices = false;
  // On Linux, major 1 with minor 3 is the null device and with minor 7 the full one. If either
  // cannot be made, both paths switch to the system's devices.
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    null = "/dev/null";
    full = "/dev/full";
    system_devices = true;
  }
  ASSERT_EQ(symlink(full.c_str(), (dir + "/full-link").c_str()), 0);
  struct Case {
    std::string path;
    // The null device takes everything; the full device answers each write with ENOSPC.
    int err;
  } cases[] = {{null, 0}, {full, ENOSPC}, {dir + "/full-link", ENOSPC}};
  // Built in the same form as write_each's text, so one comparison covers all cases. For the full
  // device a line ends in ": failed 28 No space left on device" on Linux.
  std::string expected;
  for (const Case& c : cases)
    expected += c.path + ": " +
                (c.err ? "failed " + std::to_string(c.err) + " " + std::strerror(c.err) : "ok") + "\n";
  // Each write's outcome, and whether its target is still the device it was.
  const auto write_each = [&] {
    std::string got;
    for (const Case& c : cases) {
      struct stat st {}, now {};
      const bool device = stat(c.path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
      const Outcome o = Write(c.path, Payload(200000));
      // stat follows full-link to the device behind it. Comparing st_rdev as well notices a device
      // replaced by a different one, which the type alone would not show.
      const bool kept = stat(c.path.c_str(), &now) == 0 && S_ISCHR(now.st_mode) &&
                        now.st_rdev == st.st_rdev;
      got += c.path + (device ? "" : " (no device)") + ": " +
             (o.ok ? "ok" : "failed " + std::to_string(o.err) + " " + o.why) +
             (kept ? "" : " (the device is gone)") + "\n";
    }
    return got;
  };
  const FolderSnapshot before = TakeSnapshot(dir);
  std::string cannot;
  const std::string got = system_devices ? RunUnprivileged({dir}, write_each, &cannot) : write_each();
  if (!cannot.empty()) GTEST_SKIP() << "mknod is not allowed here, and " << cannot;
  EXPECT_EQ(got, expected);
  EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(dir)), "");
}

// Reads a FIFO from a thread until the writer is done, as a consumer on the other end would.
class FifoReader {
 public:
  // stop_after: close the reading end once this many bytes came (0: read everything).
  FifoReader(const std::string& path, size_t stop_after) {
    // O_NONBLOCK lets the reading end open at once with no writer there. It is opened here and not
    // in the thread, so a reader surely exists when the constructor returns and the write does not
    // fail with ENXIO.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    thread_ = std::thread([this, stop_after] {
      char buf[65536];
      for (;;) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms bound brings the loop round to look at done_ again even when no byte comes.
        poll(&p, 1, 20);
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) got_.append(buf, static_cast<size_t>(n));
        if (stop_after && got_.size() >= stop_after) break;
        // A read of 0 only says that no writer has the FIFO open, which is also so before the
        // write begins; done_ tells the two apart. With a writer connected but nothing to read, n
        // is -1 and the loop goes on.
        if (n == 0 && done_) break;  // no writer and the write call has returned
      }
      close(fd_);
    });
  }
  bool opened() const { return fd_ >= 0; }
  // Call this once, after the write has returned. It must be called before the object goes,
  // because destroying a std::thread that was not joined ends the process. After the join got_
  // belongs to the caller's thread alone, so it needs no lock.
  std::string Finish() {
    done_ = true;
    thread_.join();
    return got_;
  }

 private:
  int fd_ = -1;
  // Atomic because it is set by the test's thread while the reading thread looks at it.
  std::atomic<bool> done_{false};
  std::string got_;
  std::thread thread_;
};

TEST(WriteWholeFile, AFifoWithAReaderGetsEveryByte) {
  const std::string dir = ScratchDir();
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  // 1 << 20 is 1048576 bytes, far above the 65536 a Linux pipe holds by default, so the write has
  // to go on across many rounds of the reader emptying it.
  const std::string payload = Payload(1 << 20);
  FifoReader reader(dir + "/fifo", 0);
  ASSERT_TRUE(reader.opened());
  const Outcome o = Write(dir + "/fifo", payload);
  const std::string got = reader.Finish();
  EXPECT_TRUE(o.ok) << o.why;
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of a megabyte of
  // bytes.
  EXPECT_TRUE(got == payload) << got.size() << " of " << payload.size() << " bytes";
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir + "/fifo")));
}

TEST(WriteWholeFile, AReaderThatGoesAwayIsBrokenPipeNotASignal) {
  // With SIGPIPE at its default, a write to a reader that left would end the process.
  auto old_handler = signal(SIGPIPE, SIG_DFL);
  const std::string dir = ScratchDir();
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  FifoReader reader(dir + "/fifo", 1000);
  ASSERT_TRUE(reader.opened());
  // The 4194304 bytes are much more than the reader takes before it leaves plus what the pipe can
  // hold, so the write is still under way when the reading end closes.
  const Outcome o = Write(dir + "/fifo", Payload(4 << 20));
  reader.Finish();
  sigset_t pending;
  sigemptyset(&pending);
  // Read before the old handler is put back, since setting a signal to be ignored discards a
  // pending one. A SIGPIPE that was blocked during the write and left pending would strike once it
  // was unblocked.
  sigpending(&pending);
  signal(SIGPIPE, old_handler);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.err, EPIPE);
  EXPECT_EQ(o.why, "Broken pipe");
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "the write's SIGPIPE is left pending";
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir + "/fifo")));
}

// Runs f with standard output on fd, then puts standard output back.
template <typename F>
void WithStdoutOn(int fd, F f) {
  // Sends text already held by stdio to the real standard output, so it does not end up in fd. The
  // flush after f likewise pushes out what f printed before the descriptor is switched back.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  f();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
}

TEST(WriteWholeFile, DashWritesStandardOutputAfterWhatStdioHolds) {
  const std::string path = ScratchDir() + "/stdout";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  Outcome o{};
  WithStdoutOn(fd, [&] {
    // There is no line end, so the text stays in stdio's buffer even on a line-buffered stream. It
    // comes out first only if the write flushes stdout before sending its own bytes.
    std::printf("text first;");
    o = Write("-", "then the bytes");
  });
  close(fd);
  EXPECT_TRUE(o.ok) << o.why;
  EXPECT_EQ(ReadFile(path), "text first;then the bytes");
}

TEST(WriteWholeFile, DashOntoABrokenStandardOutputGivesItsReason) {
  auto old_handler = signal(SIGPIPE, SIG_DFL);
  int closed_pipe[2];
  ASSERT_EQ(pipe(closed_pipe), 0);
  // With the only reading end closed, a write to the other end gives EPIPE, and also SIGPIPE,
  // which at its default set above would end the process.
  close(closed_pipe[0]);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    const char* what;
    int fd;
    int err;
  } cases[] = {{"closed pipe", closed_pipe[1], EPIPE}, {"full device", full, ENOSPC}};
  for (const Case& c : cases) {
    Outcome o{};
    // The outcome is stored and checked only after standard output is back, so that a failure
    // message does not go into the broken descriptor.
    WithStdoutOn(c.fd, [&] { o = Write("-", Payload(100000)); });
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(o.why, std::strerror(c.err)) << c.what;
  }
  close(closed_pipe[1]);
  close(full);
  signal(SIGPIPE, old_handler);
}

TEST(WriteWholeFile, EdgeNamesAndSizes) {
  UmaskFor mask(022);
  const std::string dir = ScratchDir();
  // 255 bytes is the usual limit for one name on Linux, so a temporary name made by adding to the
  // target's would be too long.
  const std::string longest(255, 'n');  // the longest name: the temporary name must still fit
  struct Case {
    const char* what;
    std::string path;
    std::string bytes;
  } cases[] = {
      {"longest name", dir + "/" + longest, "long"},
      {"nothing to write", dir + "/empty", ""},
      {"name with spaces and a newline", dir + "/a b\nc", "odd"},
      {"leading dash", dir + "/-", "dash file"},
  };
  // Only the whole path "-" stands for standard output; here it is the last part of a longer path
  // and must become an ordinary file.
  for (const Case& c : cases) {
    const Outcome o = Write(c.path, c.bytes);
    EXPECT_TRUE(o.ok) << c.what << ": " << o.why;
    EXPECT_EQ(ReadFile(c.path), c.bytes) << c.what;
  }
  EXPECT_EQ(TakeSnapshot(dir).size(), 4u) << "no temporary file is left";

  // WriteWholeFile is called directly because the Write helper takes a std::string, which cannot
  // be made from a null pointer.
  for (const char* p : {"", static_cast<const char*>(nullptr)}) {
    std::string why;
    int err = -1;
    EXPECT_FALSE(WriteWholeFile(p, "x", 1, &why, &err));
    EXPECT_EQ(why, "no file name");
    EXPECT_EQ(err, ENOENT);
  }
  EXPECT_STREQ(OutputName("-"), "standard output");
  EXPECT_STREQ(OutputName("out.png"), "out.png");
}

}  // namespace
