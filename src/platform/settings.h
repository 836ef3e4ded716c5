// Remembered settings: one key = value file, read once, rewritten whole when a setting changes.
#pragma once

#include <string>

// The file: $PLANVIEW_CONFIG when set and not empty, else
// $XDG_CONFIG_HOME/planview/planview.conf when that is an absolute path, else
// $HOME/.config/planview/planview.conf; empty when none of them is set (nothing is kept).
std::string SettingsPath();

// Reads the file, once: later calls do nothing. A missing file gives no settings (every key its
// default), silently. A file that cannot be read (no permission, a folder, a device) or a line
// that is not `key = value` (keys of letters, digits, '_', '-' and '.'; blank lines and lines
// starting with '#' are skipped) is ignored with one warning on standard error for the file.
// Any bytes are safe: only the first SETTINGS_MAX_BYTES are read. Every getter and setter
// reads the file first, so calling this is optional.
void SettingsLoad();
constexpr size_t SETTINGS_MAX_BYTES = 65536;

// The boolean setting `key` (value 0 or 1), or fallback when the file has none; another value
// is ignored with a warning (once per key).
bool SettingGetBool(const char* key, bool fallback);

// Sets `key` to 0 or 1. Only a change is written: the whole file again, every key read from it
// kept, through a temporary file in the same folder renamed over it; the folder is made when
// missing. A failure (no home, a read-only folder, a full disk) never stops the caller: the
// setting holds for this run, and standard error gets one warning per run.
void SettingSetBool(const char* key, bool value);

// Forgets what was read and warned, so that the next call reads the file again (tests).
void SettingsReset();
