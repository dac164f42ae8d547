#include <gtest/gtest.h>

#include <QApplication>

#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  // gtest discovery starts the program without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // No test may read or write the user's own settings or desktop files.
  qel::test::IsolateUserFolders();
  QApplication app(argc, argv);
  QApplication::setApplicationName("QEL");
  testing::InitGoogleTest(&argc, argv);
  // Every test runs with scripted prompts: a dialog that a test did not expect fails the test
  // instead of waiting for a user.
  testing::AddGlobalTestEnvironment(new qel::test::ScriptedPromptsEnvironment);
  return RUN_ALL_TESTS();
}
