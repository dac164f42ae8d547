/*
 * Stands in for the program's dialogs during tests, through whichever Prompts object SetPrompts
 * installed last. The environment installs strictPrompts before the first test; a ScriptedPrompts
 * replaces it while alive and puts it back when destroyed. In a ScriptedPrompts, each dialog call
 * is first recorded, then answered from the front of the queue for its kind. The queues are
 * independent, so order matters only among answers of one kind, and an answer must be queued
 * before the program asks.
 */
#include "support/scripted_prompts.h"

#include <QIcon>
#include <QWidget>

#include "platform/qt_text.h"

namespace qel::test {
namespace {

// Gives UTF-8 for the test log. Text that fails to convert is logged as its raw bytes, so that
// reporting a failure does not itself throw into the program under test.
std::string Printable(const std::string& cp932) {
  try {
    return ToQString(cp932).toStdString();
  } catch (...) {
    return cp932;
  }
}

// Fails every prompt: the default while no ScriptedPrompts is alive.
class StrictPrompts : public Prompts {
 public:
  // ADD_FAILURE does not stop the test, so the program still needs an answer and carries on as if
  // the user had cancelled.
  int ShowMessage(QWidget*, const std::string& text, MsgIcon, MsgButtons, int) override {
    ADD_FAILURE() << "unexpected message box: " << Printable(text);
    return IdCancel;
  }
  std::optional<std::string> OpenFileName(QWidget*, const FileDialogOptions&) override {
    ADD_FAILURE() << "unexpected open dialog";
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(QWidget*, const FileDialogOptions&) override {
    ADD_FAILURE() << "unexpected save dialog";
    return std::nullopt;
  }
  bool ConfirmChanges(QWidget*, const std::string& caption,
                      const std::vector<ChangeRow>&) override {
    ADD_FAILURE() << "unexpected preview: " << Printable(caption);
    return false;
  }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override {
    ADD_FAILURE() << "unexpected font dialog";
    return std::nullopt;
  }
  // A sound waits for no answer, so it is no failure here.
  void PlaySound(Sound) override {}
};

StrictPrompts strictPrompts;

// The outer optional says whether an answer was queued, the inner one, for files and fonts,
// whether the user chose something. After AnswerOpen(std::nullopt), Take gives a filled optional
// holding an empty one: a scripted cancel, not a failure. Likewise a queued false counts as an
// answer.
template <class T>
std::optional<T> Take(std::deque<T>& answers) {
  if (answers.empty()) return std::nullopt;
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

ScriptedPrompts::ScriptedPrompts() { SetPrompts(this); }

// EXPECT rather than ASSERT, so that every queue is checked and the strict prompts are reinstalled
// even after a failure. They replace whatever was installed before, so lifetimes of two instances
// should not overlap.
ScriptedPrompts::~ScriptedPrompts() {
  EXPECT_TRUE(messageAnswers_.empty()) << messageAnswers_.size() << " message answers unused";
  EXPECT_TRUE(openAnswers_.empty()) << openAnswers_.size() << " open answers unused";
  EXPECT_TRUE(saveAnswers_.empty()) << saveAnswers_.size() << " save answers unused";
  EXPECT_TRUE(fontAnswers_.empty()) << fontAnswers_.size() << " font answers unused";
  EXPECT_TRUE(changeAnswers_.empty()) << changeAnswers_.size() << " preview answers unused";
  SetPrompts(&strictPrompts);
}

void ScriptedPrompts::AnswerMessage(int answer) { messageAnswers_.push_back(answer); }
void ScriptedPrompts::AnswerOpen(std::optional<std::string> name) {
  openAnswers_.push_back(std::move(name));
}
void ScriptedPrompts::AnswerSave(std::optional<std::string> name) {
  saveAnswers_.push_back(std::move(name));
}
void ScriptedPrompts::AnswerFont(std::optional<QFont> font) {
  fontAnswers_.push_back(std::move(font));
}
void ScriptedPrompts::AnswerChanges(bool ok) { changeAnswers_.push_back(ok); }

int ScriptedPrompts::ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons, int defaultButton) {
  // Recorded before the answer is looked up, so an unexpected box is listed too. Without an owner,
  // ownerHasIcon is false.
  messages.push_back({text, icon, buttons, defaultButton,
                      owner != nullptr && !owner->window()->windowIcon().isNull()});
  if (auto answer = Take(messageAnswers_)) return *answer;
  ADD_FAILURE() << "unexpected message box: " << Printable(text);
  return IdCancel;
}

std::optional<std::string> ScriptedPrompts::OpenFileName(QWidget*,
                                                         const FileDialogOptions& options) {
  openDialogs.push_back(options);
  if (auto answer = Take(openAnswers_)) return *answer;
  ADD_FAILURE() << "unexpected open dialog";
  return std::nullopt;
}

std::optional<std::string> ScriptedPrompts::SaveFileName(QWidget*,
                                                         const FileDialogOptions& options) {
  saveDialogs.push_back(options);
  if (auto answer = Take(saveAnswers_)) return *answer;
  ADD_FAILURE() << "unexpected save dialog";
  return std::nullopt;
}

bool ScriptedPrompts::ConfirmChanges(QWidget*, const std::string& caption,
                                     const std::vector<ChangeRow>& rows) {
  previews.push_back({caption, rows});
  if (auto answer = Take(changeAnswers_)) return *answer;
  ADD_FAILURE() << "unexpected preview: " << Printable(caption);
  return false;
}

std::optional<QFont> ScriptedPrompts::ChooseFont(QWidget*, const QFont& initial) {
  fontDialogs.push_back(initial);
  if (auto answer = Take(fontAnswers_)) return *answer;
  ADD_FAILURE() << "unexpected font dialog";
  return std::nullopt;
}

void ScriptedPrompts::PlaySound(Sound sound) { sounds.push_back(sound); }

void ScriptedPromptsEnvironment::SetUp() { SetPrompts(&strictPrompts); }
// Runs before main returns, so the pointer is dropped before strictPrompts is destroyed.
void ScriptedPromptsEnvironment::TearDown() { SetPrompts(nullptr); }

}  // namespace qel::test
