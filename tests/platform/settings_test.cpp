// Remembered settings: where the file is, what a damaged or strange file gives, and what a change writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    dir = ScratchDir();
    file = dir + "/planview.conf";
    Use(file);
  }
  void TearDown() override {
    for (size_t i = 0; i < saved.size(); ++i) {
      if (saved[i])
        setenv(kVars[i], saved[i]->c_str(), 1);
      else
        unsetenv(kVars[i]);
    }
    SettingsReset();
  }
  // The settings file in use from now on, read afresh.
  static void Use(const std::string& path) {
    setenv("PLANVIEW_CONFIG", path.c_str(), 1);
    SettingsReset();
  }
  static ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // Standard error of f.
  static std::string Errors(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  static size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

  static constexpr const char* kVars[] = {"PLANVIEW_CONFIG", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved;
  std::string dir, file;
};

TEST_F(Settings, ThePathFollowsTheOwnVariableThenXdgThenHome) {
  struct Row {
    const char *own, *xdg, *home, *want;
  };
  const Row rows[] = {
      {"/a/own.conf", "/x", "/h", "/a/own.conf"},
      {"", "/x", "/h", "/x/planview/planview.conf"},
      {nullptr, "/x", "/h", "/x/planview/planview.conf"},
      {nullptr, "relative", "/h", "/h/.config/planview/planview.conf"},
      {nullptr, "", "/h", "/h/.config/planview/planview.conf"},
      {nullptr, nullptr, "/h", "/h/.config/planview/planview.conf"},
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "", ""},
  };
  for (const Row& r : rows) {
    const char* values[] = {r.own, r.xdg, r.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(kVars[i], values[i], 1);
      else
        unsetenv(kVars[i]);
    }
    EXPECT_EQ(SettingsPath(), r.want);
  }
}

TEST_F(Settings, AMissingFileGivesTheDefaultsQuietlyAndIsNotCreatedByReading) {
  EXPECT_EQ(Errors([] {
              EXPECT_TRUE(SettingGetBool("clip", true));
              EXPECT_FALSE(SettingGetBool("status", false));
            }),
            "");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Settings, AChangeIsWrittenWholeAndReadBackAndNoChangeWritesNothing) {
  WriteFile(file, "# mine\nzoom-style = smooth\nclip = 0\n");
  EXPECT_FALSE(SettingGetBool("clip", true));
  SettingSetBool("clip", true);
  SettingSetBool("status", true);
  const std::string text = ReadFile(file);
  EXPECT_EQ(text, "# mine\nzoom-style = smooth\nclip = 1\nstatus = 1\n");
  // Nothing else is left in the folder: the temporary file was renamed over the old one.
  size_t entries = 0;
  for (auto& e : fs::directory_iterator(dir)) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1u);

  const ino_t before = Inode(file);
  SettingSetBool("clip", true);  // no change: no write
  EXPECT_EQ(Inode(file), before);
  SettingSetBool("clip", false);  // a change: a new file renamed into place
  EXPECT_NE(Inode(file), before);

  Use(file);  // a new run reads what the last one wrote
  EXPECT_FALSE(SettingGetBool("clip", true));
  EXPECT_TRUE(SettingGetBool("status", false));
  // Read once: a later edit by hand is not seen by the same run.
  WriteFile(file, "clip = 1\n");
  EXPECT_FALSE(SettingGetBool("clip", true));
}

TEST_F(Settings, DamagedLinesAreIgnoredWithOneWarningAndTheRestIsRead) {
  static const char tail[] = "status\t=\t1\r\nnul = a\0b\nweird key = 1\nlast = 0";
  const std::string bytes = std::string("clip = 1\n\xff\xfe garbage\n= 1\nstatus\n  # a comment\n\n") +
                            std::string(tail, sizeof tail - 1);
  WriteFile(file, bytes);
  const std::string err = Errors([] {
    EXPECT_TRUE(SettingGetBool("clip", false));
    EXPECT_TRUE(SettingGetBool("status", false));
    EXPECT_FALSE(SettingGetBool("last", true));
    EXPECT_TRUE(SettingGetBool("nul", true));  // its line was damaged
  });
  EXPECT_EQ(Lines(err), 1u) << err;
  EXPECT_NE(err.find("5 lines ignored"), std::string::npos) << err;
  EXPECT_NE(err.find("line 2"), std::string::npos) << err;

  // A value other than 0 or 1: the default, and one warning however often it is asked for.
  WriteFile(file, "clip = yes\n");
  Use(file);
  const std::string err2 = Errors([] {
    EXPECT_TRUE(SettingGetBool("clip", true));
    EXPECT_FALSE(SettingGetBool("clip", false));
  });
  EXPECT_EQ(Lines(err2), 1u) << err2;
}

TEST_F(Settings, AKeyGivenAgainTakesItsLastLine) {
  struct Row {
    const char* text;
    bool fallback, want;
  };
  const Row rows[] = {
      {"clip = 0\nclip = 1\n", false, true},
      {"clip = 1\nstatus = 1\nclip = 0\n", true, false},
      {"clip = 1\nclip = 1\nclip = 0", true, false},
      {"clip = 0\nclip = yes\n", true, true},  // the last line's value is not 0 or 1
  };
  for (const Row& r : rows) {
    WriteFile(file, r.text);
    Use(file);
    (void)Errors([&] { EXPECT_EQ(SettingGetBool("clip", r.fallback), r.want) << r.text; });
  }
}

TEST_F(Settings, AnyBytesAreSafe) {
  std::mt19937 rng(15);
  for (int n = 0; n < 200; ++n) {
    std::string bytes(std::uniform_int_distribution<size_t>(0, 300)(rng), '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 4 == 0 ? "=\n 01"[rng() % 5] : rng() % 256);
    WriteFile(file, bytes);
    Use(file);
    const std::string err = Errors([] {
      (void)SettingGetBool("clip", false);
      (void)SettingGetBool("status", true);
    });
    EXPECT_LE(Lines(err), 3u);
  }
  // A file far larger than a settings file: only its start is read.
  WriteFile(file, "clip = 1\n" + std::string(SETTINGS_MAX_BYTES * 4, '#'));
  Use(file);
  std::string err = Errors([] { EXPECT_TRUE(SettingGetBool("clip", false)); });
}

TEST_F(Settings, UnreadableFilesAndUnwritableFoldersNeverStopTheCaller) {
  // A folder, and a FIFO nobody writes to (opening it must not wait), in place of the file.
  fs::create_directory(dir + "/folder.conf");
  ASSERT_EQ(mkfifo((dir + "/fifo.conf").c_str(), 0600), 0);
  for (const std::string& path : {dir + "/folder.conf", dir + "/fifo.conf"}) {
    SCOPED_TRACE(path);
    Use(path);
    const std::string err = Errors([] { EXPECT_TRUE(SettingGetBool("clip", true)); });
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
  }
  // A folder that cannot be made (a file stands in its way), and no home at all: the setting
  // holds for the run, and one warning is given however many changes follow.
  WriteFile(dir + "/plain", "x");
  Use(dir + "/plain/sub/planview.conf");
  std::string err = Errors([] {
    SettingSetBool("clip", true);
    SettingSetBool("clip", false);
    SettingSetBool("status", true);
  });
  EXPECT_EQ(Lines(err), 1u) << err;
  EXPECT_FALSE(SettingGetBool("clip", true));
  EXPECT_TRUE(SettingGetBool("status", false));
  unsetenv("PLANVIEW_CONFIG");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  SettingsReset();
  err = Errors([] {
    EXPECT_FALSE(SettingGetBool("clip", false));
    SettingSetBool("clip", true);
    SettingSetBool("status", true);
  });
  EXPECT_EQ(Lines(err), 1u) << err;
  EXPECT_TRUE(SettingGetBool("clip", false));
}

TEST_F(Settings, AWriteKeepsEveryLineItDoesNotChangeInPlace) {
  // Comments, blanks, damaged and unknown lines, a repeated key (the last counts, so the last is
  // the one changed), CR LF ends and a last line without an end.
  struct Row {
    const char* before;
    const char* after;  // the file once clip is set to 1
  };
  const Row rows[] = {
      {"", "# planview settings\nclip = 1\n"},
      {"# mine\n\n\xff broken\nzoom = far\nclip = 0\n# tail\n",
       "# mine\n\n\xff broken\nzoom = far\nclip = 1\n# tail\n"},
      {"clip = 0\nstatus = 1\nclip=0  \n", "clip = 0\nstatus = 1\nclip = 1\n"},
      {"clip = 0\r\n# dos\r\n", "clip = 1\r\n# dos\r\n"},
      {"clip = yes\nkey without value", "clip = 1\nkey without value\n"},
      {"# no clip yet", "# no clip yet\nclip = 1\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.before);
    if (r.before[0])
      WriteFile(file, r.before);
    else
      fs::remove(file);
    Use(file);
    (void)Errors([] { SettingSetBool("clip", true); });
    EXPECT_EQ(ReadFile(file), r.after);
    Use(file);
    const std::string err = Errors([] { EXPECT_TRUE(SettingGetBool("clip", false)); });
    EXPECT_EQ(err.find("clip"), std::string::npos) << err;
  }
}

TEST_F(Settings, AFileThatCannotBeReadWholeIsNeverRewritten) {
  // Beyond the bound, and unreadable: a rewrite would lose what was not read.
  const std::string big = "clip = 0\n" + std::string(SETTINGS_MAX_BYTES, '#') + "\nstatus = 1\n";
  WriteFile(file, big);
  std::string err = Errors([] {
    EXPECT_FALSE(SettingGetBool("clip", true));
    SettingSetBool("clip", true);
    SettingSetBool("status", false);
  });
  EXPECT_EQ(Lines(err), 1u) << err;
  EXPECT_NE(err.find("not kept"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(file), big);
  EXPECT_TRUE(SettingGetBool("clip", false));  // the change holds for the run

  // Exactly at the bound, the file is whole and is rewritten.
  const std::string full = "clip = 0\n" + std::string(SETTINGS_MAX_BYTES - 10, '#') + "\n";
  ASSERT_EQ(full.size(), SETTINGS_MAX_BYTES);
  WriteFile(file, full);
  Use(file);
  EXPECT_EQ(Errors([] { SettingSetBool("clip", true); }), "");
  EXPECT_EQ(ReadFile(file), "clip = 1\n" + full.substr(9));

  if (geteuid() != 0) {  // the owner of every file reads it anyway
    WriteFile(file, "# mine\nclip = 0\n");
    ASSERT_EQ(chmod(file.c_str(), 0200), 0);
    Use(file);
    err = Errors([] { SettingSetBool("clip", true); });
    EXPECT_EQ(Lines(err), 1u) << err;
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(file), "# mine\nclip = 0\n");
  }
}

TEST_F(Settings, TheFoldersBelowTheHomeAreMadeButNeverTheHomeItself) {
  struct Row {
    const char* xdg;   // below dir, or null
    const char* home;  // below dir, or null
    bool home_exists;
    const char* file;  // below dir
  };
  const Row rows[] = {
      {"xdg", "home", true, "xdg/planview/planview.conf"},
      {nullptr, "home", true, "home/.config/planview/planview.conf"},
      {"xdg", "home", false, "xdg/planview/planview.conf"},
      {nullptr, "home", false, "home/.config/planview/planview.conf"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    fs::remove_all(dir + "/xdg");
    fs::remove_all(dir + "/home");
    unsetenv("PLANVIEW_CONFIG");
    setenv("HOME", (dir + "/" + r.home).c_str(), 1);
    if (r.xdg)
      setenv("XDG_CONFIG_HOME", (dir + "/" + r.xdg).c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    const std::string home = dir + "/" + (r.xdg ? r.xdg : r.home);
    if (r.home_exists) fs::create_directory(home);
    SettingsReset();
    ASSERT_EQ(SettingsPath(), dir + "/" + r.file);
    const std::string err = Errors([] { SettingSetBool("status", true); });
    if (r.home_exists) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(ReadFile(dir + "/" + r.file), "# planview settings\nstatus = 1\n");
    } else {
      EXPECT_EQ(Lines(err), 1u) << err;
      EXPECT_NE(err.find(home), std::string::npos) << err;
      EXPECT_FALSE(fs::exists(home));
    }
    EXPECT_TRUE(SettingGetBool("status", false));
  }
}

}  // namespace
