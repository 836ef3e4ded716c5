// Remembered settings: the path rules, the key = value reader and the whole-file writer.
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/outfile.h"

namespace {

// What was read, in the file's order, and what has been said about it.
struct Store {
  bool loaded = false;
  bool write_warned = false;
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<std::string> bad_values;  // keys whose value was warned about
};
Store store;

void Warn(const std::string& text) { std::fprintf(stderr, "planview: %s\n", text.c_str()); }

bool KeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}
bool Space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One line: true with key and value for `key = value`, or for a blank or comment line with an
// empty key; false for anything else.
bool ParseLine(const std::string& line, std::string* key, std::string* value) {
  size_t i = 0, n = line.size();
  while (i < n && Space(line[i])) ++i;
  key->clear();
  value->clear();
  if (i == n || line[i] == '#') return true;
  const size_t k0 = i;
  while (i < n && KeyChar(line[i])) ++i;
  if (i == k0) return false;
  *key = line.substr(k0, i - k0);
  while (i < n && Space(line[i])) ++i;
  if (i == n || line[i] != '=') return false;
  ++i;
  while (i < n && Space(line[i])) ++i;
  size_t end = n;
  while (end > i && Space(line[end - 1])) --end;
  *value = line.substr(i, end - i);
  // A value is printable text of one line: a control byte or a NUL means a damaged file.
  for (char c : *value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::string* Find(const std::string& key) {
  for (auto& e : store.entries)
    if (e.first == key) return &e.second;
  return nullptr;
}

// The file's bytes, at most SETTINGS_MAX_BYTES; false with a reason when it cannot be read
// (a missing file, or a missing folder on its path, is not such a case: empty, true, *missing set).
bool ReadSettingsFile(const std::string& path, std::string* bytes, bool* missing, std::string* why) {
  *missing = false;
  // Opened without waiting, so that a FIFO with no writer cannot hold the viewer up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      *missing = true;
      return true;
    }
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    close(fd);
    return false;
  }
  bytes->resize(SETTINGS_MAX_BYTES);
  size_t got = 0;
  while (got < SETTINGS_MAX_BYTES) {
    const ssize_t r = read(fd, &(*bytes)[got], SETTINGS_MAX_BYTES - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *why = std::strerror(errno);
      close(fd);
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  bytes->resize(got);
  return true;
}

// Makes the folders of path's parent, one after the other; failures show at the write.
void MakeParents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0777);
}

void WriteSettings() {
  const std::string path = SettingsPath();
  std::string why;
  bool ok = false;
  if (path.empty()) {
    why = "no home folder (HOME, XDG_CONFIG_HOME and PLANVIEW_CONFIG unset): settings are not kept";
  } else {
    std::string text = "# planview settings\n";
    for (auto& e : store.entries) text += e.first + " = " + e.second + "\n";
    MakeParents(path);
    ok = WriteWholeFile(path.c_str(), text.data(), text.size(), &why);
    if (!ok) why = path + ": " + why + ": settings are not kept";
  }
  if (!ok && !store.write_warned) {
    store.write_warned = true;
    Warn(why);
  }
}

}  // namespace

std::string SettingsPath() {
  const char* own = std::getenv("PLANVIEW_CONFIG");
  if (own && own[0]) return own;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/planview/planview.conf";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.config/planview/planview.conf";
  return "";
}

void SettingsLoad() {
  if (store.loaded) return;
  store.loaded = true;
  const std::string path = SettingsPath();
  if (path.empty()) return;
  std::string bytes, why;
  bool missing = false;
  if (!ReadSettingsFile(path, &bytes, &missing, &why)) {
    Warn(path + ": " + why + ": the settings' defaults are used");
    return;
  }
  size_t bad = 0, first_bad = 0, number = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    std::string key, value;
    if (!ParseLine(line, &key, &value)) {
      if (bad++ == 0) first_bad = number;
      continue;
    }
    if (key.empty()) continue;
    if (std::string* v = Find(key))
      *v = value;  // the last line of a key counts
    else
      store.entries.emplace_back(key, value);
  }
  if (bad > 0)
    Warn(path + ": " + std::to_string(bad) + (bad == 1 ? " line" : " lines") +
         " ignored, not key = value (the first is line " + std::to_string(first_bad) + ")");
}

bool SettingGetBool(const char* key, bool fallback) {
  SettingsLoad();
  const std::string* v = Find(key);
  if (!v) return fallback;
  if (*v == "0") return false;
  if (*v == "1") return true;
  bool warned = false;
  for (auto& k : store.bad_values) warned = warned || k == key;
  if (!warned) {
    store.bad_values.emplace_back(key);
    Warn(SettingsPath() + ": " + key + " ignored: its value is not 0 or 1");
  }
  return fallback;
}

void SettingSetBool(const char* key, bool value) {
  SettingsLoad();
  const std::string text = value ? "1" : "0";
  if (std::string* v = Find(key)) {
    if (*v == text) return;
    *v = text;
  } else {
    store.entries.emplace_back(key, text);
  }
  WriteSettings();
}

void SettingsReset() { store = Store{}; }
