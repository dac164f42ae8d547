#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace qel::test {

struct RecordedMessage {
  std::string text;  // CP932, as the program passed it
  MsgIcon icon;
  MsgButtons buttons;
  int defaultButton;
  bool ownerHasIcon = false;  // the box takes its window's icon
};

// Prompts answered from a script. Create one in a test (or as a fixture member): it installs
// itself for its lifetime. Answers are queued in the order the program will ask; a prompt with no
// queued answer fails the test and is answered IdCancel / cancelled, so nothing ever waits for a
// user. Answers left unused when the object goes fail the test as well.
class ScriptedPrompts : public Prompts {
 public:
  ScriptedPrompts();
  ~ScriptedPrompts() override;

  void AnswerMessage(int answer);
  void AnswerOpen(std::optional<std::string> cp932Name);
  void AnswerSave(std::optional<std::string> cp932Name);
  void AnswerFont(std::optional<QFont> font);
  void AnswerChanges(bool ok);

  // What the program asked and played, in order.
  std::vector<RecordedMessage> messages;
  std::vector<FileDialogOptions> openDialogs;
  std::vector<FileDialogOptions> saveDialogs;
  std::vector<QFont> fontDialogs;
  struct Preview {
    std::string caption;
    std::vector<ChangeRow> rows;
  };
  std::vector<Preview> previews;
  std::vector<Sound> sounds;

  int ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon, MsgButtons buttons,
                  int defaultButton) override;
  std::optional<std::string> OpenFileName(QWidget* owner,
                                          const FileDialogOptions& options) override;
  std::optional<std::string> SaveFileName(QWidget* owner,
                                          const FileDialogOptions& options) override;
  bool ConfirmChanges(QWidget* owner, const std::string& caption,
                      const std::vector<ChangeRow>& rows) override;
  std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial) override;
  void PlaySound(Sound sound) override;

 private:
  std::deque<int> messageAnswers_;
  std::deque<std::optional<std::string>> openAnswers_;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::deque<std::optional<QFont>> fontAnswers_;
  std::deque<bool> changeAnswers_;
};

// Installed for the whole run by the test main: outside a ScriptedPrompts, any prompt fails the
// test that caused it.
class ScriptedPromptsEnvironment : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace qel::test
