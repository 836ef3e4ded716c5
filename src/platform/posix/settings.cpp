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
#include <vector>

#include "platform/outfile.h"

namespace {

// What was read, in the file's order, and what has been said about it. The file's lines are
// kept as they were read, so that a write changes only the lines of the keys it sets.
struct Entry {
  std::string key, value;
  size_t line;  // the line that counts for the key (its last), an index into lines
};
struct Store {
  bool loaded = false;
  bool write_warned = false;
  bool writable = true;            // false when a rewrite would lose what could not be read
  std::vector<std::string> lines;  // every line of the file, without its line end
  std::vector<Entry> entries;
  std::vector<std::string> bad_values;  // keys whose value was warned about
};
Store store;

// The first line of a file this program starts.
constexpr const char* SETTINGS_HEADER = "# planview settings";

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

Entry* Find(const std::string& key) {
  for (auto& e : store.entries)
    if (e.key == key) return &e;
  return nullptr;
}

// The file's bytes, at most SETTINGS_MAX_BYTES (*longer set when there are more); false with a
// reason when it cannot be read (a missing file, or a missing folder on its path, is not such a
// case: empty, true, *missing set).
bool ReadSettingsFile(const std::string& path, std::string* bytes, bool* missing, bool* longer,
                      std::string* why) {
  *missing = false;
  *longer = false;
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
  // One byte past the bound tells a file of exactly SETTINGS_MAX_BYTES from a longer one.
  bytes->resize(SETTINGS_MAX_BYTES + 1);
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t r = read(fd, &(*bytes)[got], bytes->size() - got);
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
  *longer = got > SETTINGS_MAX_BYTES;
  bytes->resize(*longer ? SETTINGS_MAX_BYTES : got);
  return true;
}

// Where the file is, and the folder above it that the user owns and this program never makes:
// $XDG_CONFIG_HOME or $HOME when the path comes from them, else the named file's own folder.
struct Place {
  std::string path, home;
};
Place SettingsPlace() {
  const char* own = std::getenv("PLANVIEW_CONFIG");
  if (own && own[0]) {
    const std::string path = own;
    const size_t slash = path.rfind('/');
    return {path, slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash)};
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return {std::string(xdg) + "/planview/planview.conf", xdg};
  const char* home = std::getenv("HOME");
  if (home && home[0]) return {std::string(home) + "/.config/planview/planview.conf", home};
  return {};
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folders between home and path's own folder (`.config`, `planview`), one after the
// other; false with a reason when home itself is missing, which is never made: a mistyped or
// absent home would otherwise get a tree nobody asked for. Other failures show at the write.
bool MakeOwnFolders(const std::string& path, const std::string& home, std::string* why) {
  if (!IsFolder(home)) {
    *why = "the folder " + home + " does not exist";
    return false;
  }
  for (size_t slash = path.find('/', home.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0777);
  return true;
}

// The file's lines joined again, each ended by a line end (a last line without one gets it).
std::string SettingsText() {
  std::string text;
  for (const std::string& line : store.lines) text += line + "\n";
  return text;
}

void WriteSettings() {
  if (!store.writable) return;  // said when the file was read
  const Place place = SettingsPlace();
  const std::string& path = place.path;
  std::string why;
  bool ok = false;
  if (path.empty()) {
    why = "no home folder (HOME, XDG_CONFIG_HOME and PLANVIEW_CONFIG unset): settings are not kept";
  } else {
    const std::string text = SettingsText();
    ok = MakeOwnFolders(path, place.home, &why) &&
         WriteWholeFile(path.c_str(), text.data(), text.size(), &why);
    if (!ok) why = path + ": " + why + ": settings are not kept";
  }
  if (!ok && !store.write_warned) {
    store.write_warned = true;
    Warn(why);
  }
}

}  // namespace

std::string SettingsPath() { return SettingsPlace().path; }

void SettingsLoad() {
  if (store.loaded) return;
  store.loaded = true;
  const std::string path = SettingsPath();
  if (path.empty()) return;
  std::string bytes, why;
  bool missing = false, longer = false;
  if (!ReadSettingsFile(path, &bytes, &missing, &longer, &why)) {
    // Whatever the file holds cannot be kept by a rewrite, so none is made.
    store.writable = false;
    Warn(path + ": " + why + ": the settings' defaults are used and changes are not kept");
    return;
  }
  if (missing) {
    store.lines.emplace_back(SETTINGS_HEADER);
    return;
  }
  if (longer) {
    store.writable = false;
    Warn(path + ": longer than " + std::to_string(SETTINGS_MAX_BYTES) +
         " bytes: only its start is read and changes are not kept");
  }
  size_t bad = 0, first_bad = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    store.lines.push_back(bytes.substr(at, end - at));
    at = end + 1;
    const std::string& line = store.lines.back();
    const size_t number = store.lines.size();
    std::string key, value;
    if (!ParseLine(line, &key, &value)) {
      if (bad++ == 0) first_bad = number;
      continue;
    }
    if (key.empty()) continue;
    if (Entry* e = Find(key))
      *e = Entry{key, value, number - 1};  // the last line of a key counts
    else
      store.entries.push_back(Entry{key, value, number - 1});
  }
  if (bad > 0)
    Warn(path + ": " + std::to_string(bad) + (bad == 1 ? " line" : " lines") +
         " ignored, not key = value (the first is line " + std::to_string(first_bad) + ")");
}

bool SettingGetBool(const char* key, bool fallback) {
  SettingsLoad();
  const Entry* e = Find(key);
  if (!e) return fallback;
  if (e->value == "0") return false;
  if (e->value == "1") return true;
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
  Entry* e = Find(key);
  if (e && e->value == text) return;
  if (!e) {
    store.lines.emplace_back();
    store.entries.push_back(Entry{key, text, store.lines.size() - 1});
    e = &store.entries.back();
  }
  e->value = text;
  // The key's own line is written anew; a line end of CR LF stays one.
  std::string& line = store.lines[e->line];
  const bool cr = !line.empty() && line.back() == '\r';
  line = std::string(key) + " = " + text + (cr ? "\r" : "");
  WriteSettings();
}

void SettingsReset() { store = Store{}; }
