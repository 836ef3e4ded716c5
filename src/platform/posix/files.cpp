// DOS-style file handles over POSIX descriptors.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void (*DosReadObserver)(int handle, const void* dest, uint32_t n) = nullptr;
int32_t DosWriteLimit = -1;

namespace {
// Handles start above the standard streams, so a good handle is always positive.
int Lift(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 5);
  close(fd);
  return high;
}
}  // namespace

const char* DosOpenReason = "";

int DosOpen(const char* name) {
  // Opened without waiting, so a FIFO with no writer cannot hang the program; only a
  // regular file is a file here (a directory, device, FIFO or socket would read as an
  // empty or endless file), and it is read with ordinary blocking reads.
  int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    DosOpenReason = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    DosOpenReason = fstat(fd, &st) != 0 ? std::strerror(errno)
                    : S_ISDIR(st.st_mode) ? std::strerror(EISDIR)
                                          : "not a regular file";
    close(fd);
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  int h = Lift(fd);
  if (h < 0) DosOpenReason = std::strerror(errno);
  return h;
}

int DosCreate(const char* name) {
  return Lift(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

int DosRead(int handle, void* buf, uint32_t n) {
  if (DosReadObserver) DosReadObserver(handle, buf, n);
  uint32_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t got = read(handle, p + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return done ? static_cast<int>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<uint32_t>(got);
  }
  return static_cast<int>(done);
}

int DosWrite(int handle, const void* buf, uint32_t n) {
  if (DosWriteLimit >= 0 && n > static_cast<uint32_t>(DosWriteLimit)) n = static_cast<uint32_t>(DosWriteLimit);
  uint32_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t put = write(handle, p + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return done ? static_cast<int>(done) : -1;
    }
    done += static_cast<uint32_t>(put);
  }
  return static_cast<int>(done);
}

int DosClose(int handle) { return close(handle); }

int64_t DosLength(int handle) {
  struct stat st {};
  return fstat(handle, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}
