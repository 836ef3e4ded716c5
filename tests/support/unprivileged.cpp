// Running a test's code without root's rights: as the user nobody, or in a user namespace.
#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY_ID = 65534;       // nobody's user and group where no entry names them
constexpr uid_t NAMESPACE_OWNER = 1000;  // who owns the caller's files inside the namespace
constexpr char RAN = 'R';                // the child's report: f ran, its text follows
constexpr char CANNOT = 'C';             // the child's report: why it could not drop the rights

std::string Why(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

// Each folder and everything under it (links themselves, not followed) given to uid:gid;
// false at the first refusal, errno kept.
bool GiveFolders(const std::vector<std::string>& folders, uid_t uid, gid_t gid) {
  for (const std::string& folder : folders) {
    if (lchown(folder.c_str(), uid, gid) != 0) return false;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (lchown(it->path().c_str(), uid, gid) != 0) return false;
    if (ec) {
      errno = ec.value();
      return false;
    }
  }
  return true;
}

// No supplementary groups, the folders handed over, then nobody's group and user: setting every
// user id away from root clears every capability. "" or why it failed (the folders given back).
std::string BecomeNobody(const std::vector<std::string>& folders, uid_t uid, gid_t gid) {
  const uid_t was_uid = geteuid();
  const gid_t was_gid = getegid();
  if (setgroups(0, nullptr) != 0) return Why("setgroups");
  if (!GiveFolders(folders, uid, gid)) {
    const std::string why = Why("chown");
    GiveFolders(folders, was_uid, was_gid);
    return why;
  }
  if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) {
    const std::string why = Why("setresuid");
    GiveFolders(folders, was_uid, was_gid);
    return why;
  }
  return "";
}

bool WriteProc(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return whole;
}

// A user namespace of its own in which the caller's user and group are NAMESPACE_OWNER, then
// every capability dropped: the caller's files are its own there, judged by their owner bits,
// and the programs it starts get no capabilities either. "" or why it failed.
std::string EnterOwnNamespace() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER) != 0) return Why("unshare");
  // Kernels without the setgroups switch have no file for it: their gid_map needs none.
  if (!WriteProc("/proc/self/setgroups", "deny") && errno != ENOENT) return Why("setgroups");
  char map[64];
  std::snprintf(map, sizeof map, "%u %u 1", static_cast<unsigned>(NAMESPACE_OWNER),
                static_cast<unsigned>(uid));
  if (!WriteProc("/proc/self/uid_map", map)) return Why("uid_map");
  std::snprintf(map, sizeof map, "%u %u 1", static_cast<unsigned>(NAMESPACE_OWNER),
                static_cast<unsigned>(gid));
  if (!WriteProc("/proc/self/gid_map", map)) return Why("gid_map");
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capset, &head, none) != 0) return Why("capset");
  return "";
}

void Send(int fd, const std::string& text) {
  const char* p = text.data();
  size_t n = text.size();
  while (n > 0) {
    const ssize_t put = write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    p += put;
    n -= static_cast<size_t>(put);
  }
}

}  // namespace

std::string RunUnprivileged(const std::vector<std::string>& folders,
                            const std::function<std::string()>& f, std::string* cannot) {
  cannot->clear();
  if (geteuid() != 0) return f();

  uid_t uid = NOBODY_ID;
  gid_t gid = NOBODY_ID;
  if (const passwd* pw = getpwnam("nobody")) {
    uid = pw->pw_uid;
    gid = pw->pw_gid;
  }
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) {
    *cannot = Why("pipe");
    return "";
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    *cannot = Why("fork");
    close(p[0]);
    close(p[1]);
    return "";
  }
  if (pid == 0) {
    close(p[0]);
    const std::string as_nobody = BecomeNobody(folders, uid, gid);
    if (!as_nobody.empty()) {
      const std::string in_namespace = EnterOwnNamespace();
      if (!in_namespace.empty()) {
        Send(p[1], CANNOT + ("running as root, and neither nobody (" + as_nobody +
                             ") nor a user namespace (" + in_namespace + ") can be used"));
        _exit(0);
      }
    }
    Send(p[1], RAN + f());
    _exit(0);  // the test process's exit handlers are the parent's to run
  }
  close(p[1]);
  std::string got;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(p[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  close(p[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got.empty())
    return "the unprivileged child process ended without a report (wait status " +
           std::to_string(status) + ")";
  if (got[0] == CANNOT) {
    *cannot = got.substr(1);
    return "";
  }
  return got.substr(1);
}
