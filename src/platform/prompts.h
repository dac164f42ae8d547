#pragma once

#include <QFont>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qel {

enum class MsgIcon { None, Warning, Error, Information, Question };
// SaveSaveAsCancel: "上書き保存(&S)" answers IdYes, "名前を付けて保存(&A)..." IdNo, Cancel
// IdCancel. MergeSaveSaveAsCancel puts "取り込んで保存(&M)" (IdMerge) before them.
enum class MsgButtons { Ok, YesNo, YesNoCancel, SaveSaveAsCancel, MergeSaveSaveAsCancel };

// Answers of a message box, with the values the program's callers rely on (AskSave returns them).
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7, IdMerge = 100 };

// The system sounds the program plays before its messages.
enum class Sound { Default, Exclamation, Question, Asterisk };

struct FileDialogOptions {
  std::string filter;      // CP932, "description|pattern|description|pattern"
  std::string defaultExt;  // without the dot; added to a name typed without an extension
  bool overwritePrompt = false;
  // CP932 folder the dialog starts in; empty: where the last file dialog of the run was left.
  std::string folder;
};

// One change that a command is about to make, as its preview lists it (CP932 texts).
struct ChangeRow {
  std::string notebook;  // the file's name without its folder
  std::string page;      // the title of the page
  int line = 0;          // from 1
  std::string before;
  std::string after;
};

// Every modal prompt and file dialog of the program goes through the installed Prompts, so that
// tests can answer them and never hang. Texts are CP932; every message box has the caption "QEL".
class Prompts {
 public:
  virtual ~Prompts() = default;

  // Shows a message box and returns the button chosen (closing the box counts as IdCancel for
  // YesNoCancel and as IdOk for Ok).
  virtual int ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon, MsgButtons buttons,
                          int defaultButton) = 0;

  // The open and save dialogs. The result is the chosen file name in CP932, or nothing when the
  // user cancelled. A chosen path that CP932 cannot hold throws ConvertError.
  virtual std::optional<std::string> OpenFileName(QWidget* owner,
                                                  const FileDialogOptions& options) = 0;
  virtual std::optional<std::string> SaveFileName(QWidget* owner,
                                                  const FileDialogOptions& options) = 0;

  // Lists the changes under the caption, with OK and キャンセル; true on OK (closing the window
  // cancels).
  virtual bool ConfirmChanges(QWidget* owner, const std::string& caption,
                              const std::vector<ChangeRow>& rows) = 0;

  // The font dialog, preset with the initial font; nothing when cancelled.
  virtual std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial) = 0;

  virtual void PlaySound(Sound sound) = 0;
};

// The prompts in use: the Qt dialogs unless a test installed its own.
Prompts& prompts();

// Installs replacement prompts (not owned); nullptr restores the Qt dialogs.
void SetPrompts(Prompts* replacement);

}  // namespace qel
