// One fixture for the extras' scripted main-loop tests: the scene's level at its start-up view,
// with the settings and every extra's state put back before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "interaction/fill.h"
#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/scene.h"
#include "platform/display.h"
#include "platform/settings.h"

namespace scene {

class Loop : public testing::Test {
 protected:
  void SetUp() override {
    SettingsReset();
    ResetInspect();
    ResetNavigate();
    Fill = FillState{};
    map = scene::BuildLevel();
    scene::StartView(map);
  }
  void TearDown() override {
    scene::StopView();
    SetVideoSize(VIDEO_W, VIDEO_H);  // fill mode may have left the screen larger
    Fill = FillState{};
    ResetInspect();
    ResetNavigate();
    MapFree(map);
  }
  // The main loop over the readings given, until they run out; its text stays off the output.
  void Run(const std::vector<ScriptStep>& steps) {
    ScriptSet(steps);
    testing::internal::CaptureStdout();
    MainLoop(map);
    testing::internal::GetCapturedStdout();
  }
  // One pass of the main loop with the reading given.
  void Pass(const ScriptStep& s) {
    ScriptSet({s});
    testing::internal::CaptureStdout();
    MainLoopPass(map);
    testing::internal::GetCapturedStdout();
  }
  Tmap* map = nullptr;
};

}  // namespace scene
