// Remembered settings: one key = value file, read once, rewritten when a setting changes, every other line kept.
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
// Any bytes are safe: only the first SETTINGS_MAX_BYTES are read; a longer file, like one that
// cannot be read, is never rewritten (the warning says so), since a rewrite would lose the rest.
// Every getter and setter reads the file first, so calling this is optional.
void SettingsLoad();
constexpr size_t SETTINGS_MAX_BYTES = 65536;

// The boolean setting `key` (value 0 or 1), or fallback when the file has none; another value
// is ignored with a warning (once per key).
bool SettingGetBool(const char* key, bool fallback);

// Sets `key` to 0 or 1. Only a change is written: the file again with every line kept as it was
// read (comments, blank, damaged and unknown lines included, in place) except the key's own line
// (its last, when it has several), or the key added at the end, through a temporary file in the
// same folder renamed over it. A new file starts with a comment line. The folders between the
// home ($HOME or $XDG_CONFIG_HOME, or the folder of $PLANVIEW_CONFIG) and the file are made when
// missing, the home itself never. A failure (no home, a read-only folder, a full disk) never
// stops the caller: the setting holds for this run, and standard error gets one warning per run.
void SettingSetBool(const char* key, bool value);

// Forgets what was read and warned, so that the next call reads the file again (tests).
void SettingsReset();
