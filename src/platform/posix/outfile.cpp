// Whole-file output: temporary file and rename for files, in-place writes for devices and FIFOs.
#include "platform/outfile.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int MAX_LINKS = 40;                    // links followed before ELOOP, as the kernel does
constexpr size_t WRITE_PIECE = size_t{1} << 30;  // largest single write request
constexpr size_t TEMP_BASE_KEEP = 64;  // bytes of the target's name kept in the temporary name
constexpr const char* KIND_REASON = "not a regular file, character device or FIFO";

constexpr OutfileCalls SYSTEM_CALLS{fsync, rename};
const OutfileCalls* calls = &SYSTEM_CALLS;

// Where a failure is reported: the reason text and the errno behind it.
struct Report {
  std::string* why;
  int* err;
  bool Fail(int e) const { return Fail(std::strerror(e), e); }
  bool Fail(const char* text, int e) const {
    if (why) *why = text;
    if (err) *err = e;
    return false;
  }
};

// Closes the descriptor it holds on every way out.
struct FdGuard {
  int fd;
  explicit FdGuard(int f) : fd(f) {}
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  ~FdGuard() {
    if (fd >= 0) close(fd);
  }
  int Release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// Removes the temporary file on every way out, unless it was renamed into place.
struct TempGuard {
  std::string path;
  bool kept = false;
  TempGuard() = default;
  TempGuard(const TempGuard&) = delete;
  TempGuard& operator=(const TempGuard&) = delete;
  ~TempGuard() {
    if (!path.empty() && !kept) unlink(path.c_str());
  }
};

// SIGPIPE held back while writing, so that a reader that went away is an EPIPE error to
// report, not the end of the program, whatever the program does with the signal.
class SigpipeHold {
 public:
  SigpipeHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    was_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;
  // Takes away the SIGPIPE the failed write raised (one that was already pending stays).
  void Swallow() {
    if (!held_ || was_pending_) return;
    const int saved = errno;
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
    }
    errno = saved;
  }
  ~SigpipeHold() {
    if (held_) pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool was_pending_ = false;
  bool held_ = false;
};

// Writes every byte, through interrupted and short writes; a descriptor shared in
// non-blocking mode (a standard output set so by another program) is waited for.
// Returns 0 or the errno.
int WriteAll(int fd, const uint8_t* p, size_t n) {
  SigpipeHold hold;
  while (n > 0) {
    const size_t piece = n < WRITE_PIECE ? n : WRITE_PIECE;
    const ssize_t put = write(fd, p, piece);
    if (put < 0) {
      const int e = errno;
      if (e == EINTR) continue;
      if (e == EAGAIN || e == EWOULDBLOCK) {
        pollfd pfd{fd, POLLOUT, 0};
        if (poll(&pfd, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
      if (e == EPIPE) hold.Swallow();
      return e;
    }
    if (put == 0) return EIO;  // no progress and no reason: never loop on it
    p += put;
    n -= static_cast<size_t>(put);
  }
  return 0;
}

// The folder part of a path ("." when there is none) and its last name.
std::string Folder(const std::string& p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}
std::string Base(const std::string& p) {
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A link's target text; 0 or the errno.
int ReadLink(const std::string& link, std::string* target) {
  // Links under /proc report size 0, so the buffer grows until the text fits.
  for (size_t size = 256; size <= (size_t{1} << 20); size *= 2) {
    std::vector<char> buf(size);
    const ssize_t len = readlink(link.c_str(), buf.data(), size);
    if (len < 0) return errno;
    if (static_cast<size_t>(len) < size) {
      target->assign(buf.data(), static_cast<size_t>(len));
      return 0;
    }
  }
  return ENAMETOOLONG;
}

// Follows symbolic links from path to the name that is written: the first name that is
// no link or does not exist. A relative target counts from the link's own folder.
// Returns 0 or the errno.
int Resolve(const std::string& path, std::string* out) {
  std::string p = path;
  for (int hop = 0; hop <= MAX_LINKS; ++hop) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      *out = p;  // a new name (a missing folder is found when the temporary file is made)
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      *out = p;
      return 0;
    }
    std::string target;
    if (int e = ReadLink(p, &target)) return e;
    if (target.empty()) return ENOENT;
    p = target[0] == '/' ? target : Folder(p) + "/" + target;
  }
  return ELOOP;
}

// Eight letters that make a temporary name unlikely to be taken; O_EXCL makes it safe.
std::string RandomTag() {
  static std::atomic<uint64_t> counter{0};
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  uint64_t x = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 30) ^
               (static_cast<uint64_t>(getpid()) << 40) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15u);
  // splitmix64's finaliser; unsigned arithmetic, so every step wraps by definition
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  x ^= x >> 31;
  std::string tag(8, 'a');
  for (char& c : tag) {
    c = static_cast<char>('a' + x % 26);
    x /= 26;
  }
  return tag;
}

// A character device or FIFO: opened without creating or truncating, then written in place.
// Opening without waiting makes a FIFO without a reader fail at once (ENXIO) and keeps a
// serial line from waiting for its carrier; writing waits as usual.
bool WriteInPlace(const char* path, const struct stat& seen, const uint8_t* p, size_t n,
                  const Report& r) {
  if (S_ISDIR(seen.st_mode)) return r.Fail(EISDIR);
  if (!S_ISCHR(seen.st_mode) && !S_ISFIFO(seen.st_mode)) return r.Fail(KIND_REASON, 0);
  FdGuard fd(open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.fd < 0) return r.Fail(errno);
  struct stat now {};
  if (fstat(fd.fd, &now) != 0) return r.Fail(errno);
  // Swapped for something else between the look and the open: never write over a file in place.
  if ((now.st_mode & S_IFMT) != (seen.st_mode & S_IFMT))
    return r.Fail("the target changed while it was opened", EAGAIN);
  const int flags = fcntl(fd.fd, F_GETFL);
  if (flags < 0 || fcntl(fd.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return r.Fail(errno);
  if (int e = WriteAll(fd.fd, p, n)) return r.Fail(e);
  if (close(fd.Release()) != 0 && errno != EINTR) return r.Fail(errno);
  return true;
}

// A regular file or a new name: written beside the target and renamed over it when whole.
bool Replace(const std::string& target, const uint8_t* p, size_t n, const Report& r) {
  const std::string base = Base(target);
  if (base.empty() || base == "." || base == "..") return r.Fail(EISDIR);  // "name/": a folder
  struct stat old {};
  const bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return r.Fail(errno);
  if (exists && S_ISDIR(old.st_mode)) return r.Fail(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return r.Fail(KIND_REASON, 0);
  // A file made read-only is not replaced, as writing into it would be refused.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return r.Fail(errno);

  // A new file is created 0666 so that the umask (and a folder's default ACL) apply as to any
  // new file; a replacement starts private and takes the old file's bits below.
  const std::string folder = Folder(target);
  const std::string stem = base.substr(0, TEMP_BASE_KEEP);
  TempGuard temp;
  int made = -1;
  for (int attempt = 0; attempt < 100 && made < 0; ++attempt) {
    std::string name = folder + "/." + stem + "." + RandomTag() + ".tmp";
    made = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                exists ? 0600 : 0666);
    if (made >= 0) {
      temp.path = std::move(name);
    } else if (errno != EEXIST) {
      return r.Fail(errno);
    }
  }
  if (made < 0) return r.Fail(EEXIST);
  FdGuard fd(made);

  if (exists) {
    // Owner and group as before where the system allows it (root, or a group of the writer's);
    // a refusal leaves the writer's own, as any editor's save does.
    if (fchown(fd.fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    }
    if (fchmod(fd.fd, old.st_mode & 0777) != 0) return r.Fail(errno);
  }
  if (int e = WriteAll(fd.fd, p, n)) return r.Fail(e);
  // On the disk before the rename, so that a crash leaves the old file or the whole new one.
  // A file system without sync support (EINVAL) has nothing more to flush.
  if (calls->flush_to_disk(fd.fd) != 0 && errno != EINVAL && errno != ENOTSUP)
    return r.Fail(errno);
  if (close(fd.Release()) != 0 && errno != EINTR) return r.Fail(errno);
  if (calls->rename_over(temp.path.c_str(), target.c_str()) != 0) return r.Fail(errno);
  temp.kept = true;
  return true;
}

}  // namespace

bool WriteWholeFile(const char* path, const void* data, size_t n, std::string* why, int* err) {
  const Report r{why, err};
  if (why) why->clear();
  if (err) *err = 0;
  if (!path || !path[0]) return r.Fail("no file name", ENOENT);
  if (!data && n > 0) return r.Fail(EFAULT);
  const auto* p = static_cast<const uint8_t*>(data);

  if (std::strcmp(path, "-") == 0) {
    // Whatever stdio still holds goes first, so the bytes keep their order.
    if (std::fflush(stdout) != 0) return r.Fail(errno ? errno : EIO);
    if (int e = WriteAll(STDOUT_FILENO, p, n)) return r.Fail(e);
    return true;
  }

  // Looked at through its links: a device or FIFO (also behind a link such as /dev/stdout,
  // whose /proc target names no file) is written where it is.
  struct stat st {};
  if (stat(path, &st) == 0) {
    if (!S_ISREG(st.st_mode)) return WriteInPlace(path, st, p, n, r);
  } else if (errno != ENOENT) {
    return r.Fail(errno);  // ENOTDIR under a file, EACCES, ELOOP, ENAMETOOLONG
  }
  // A regular file, a new name, or a dangling link: the name at the end of the links is
  // replaced or created, and the links stay as they are.
  std::string target;
  if (int e = Resolve(path, &target)) return r.Fail(e);
  return Replace(target, p, n, r);
}

void SetOutfileCalls(const OutfileCalls* c) { calls = c ? c : &SYSTEM_CALLS; }

const char* OutputName(const char* path) {
  if (!path) return "";
  return std::strcmp(path, "-") == 0 ? "standard output" : path;
}
