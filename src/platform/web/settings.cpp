// Remembered settings in the page: none are kept, so every setting starts at its default and a change holds for the session.
#include <map>
#include <string>

#include "platform/settings.h"

namespace {
std::map<std::string, bool>& Session() {
  static auto* held = new std::map<std::string, bool>;  // lives to the end
  return *held;
}
}  // namespace

std::string SettingsPath() { return ""; }
void SettingsLoad() {}
bool SettingGetBool(const char* key, bool fallback) {
  auto it = Session().find(key);
  return it == Session().end() ? fallback : it->second;
}
void SettingSetBool(const char* key, bool value) { Session()[key] = value; }
void SettingsReset() { Session().clear(); }
