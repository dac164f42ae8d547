#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "support/scripted_prompts.h"

namespace qel::test {

// A main window over the run's isolated settings folder, which every test starts without.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates and shows the window on first use.
  TfrmMain& Window();

  // The settings file, written and read as UTF-8 text (stored as CP932).
  static std::string SettingsPath();
  static void WriteSettings(const std::string& utf8);
  static std::vector<std::string> SettingsLines();  // without line ends and empty lines

  // Replaces the notebook by pages with these titles ("" text each) and shows the first.
  void SetPages(const std::vector<std::string>& cp932Titles);

  ScriptedPrompts prompts_;
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace qel::test
