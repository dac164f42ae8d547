/*
 * Compares the file on disk with the version the notebook remembers and turns a difference into a
 * question whose answer tells the caller how to go on with the save. The state found picks the
 * wording, the buttons and the default answer.
 */
#include "main/save_check.h"

#include <sys/stat.h>

#include "model/file_identity.h"
#include "notebook/notebook.h"
#include "platform/prompts.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

// Save As may name the notebook's file in another spelling.
bool IsNotebookFile(const Notebook& notebook, const std::string& fileName) {
  // The name is compared first because a deleted file has no device and inode to match, and it
  // must still be recognised to be reported as missing.
  if (fileName == notebook.FileName()) return true;
  struct stat st;
  return ::stat(OsPath(fileName).c_str(), &st) == 0 &&
         static_cast<uint64_t>(st.st_dev) == notebook.DiskVersion().device &&
         static_cast<uint64_t>(st.st_ino) == notebook.DiskVersion().inode;
}

std::string Question(DiskState state, const std::string& fileName) {
  if (state == DiskState::Missing) {
    return QEL_SJIS("ファイルが削除されたか、名前が変わっています") + "\r\n" + fileName + "\r\n" +
           QEL_SJIS("上書き保存すると、この名前で作り直します");
  }
  return QEL_SJIS("ファイルがほかで変更されています") + "\r\n" + fileName + "\r\n" +
         QEL_SJIS("取り込んで保存すると、ほかでの変更とこちらの変更を合わせて保存します") + "\r\n" +
         QEL_SJIS("上書き保存すると、ほかでの変更は失われます");
}

}  // namespace

SaveDecision CheckBeforeSave(QWidget* owner, const Notebook& notebook,
                             const std::string& fileName) {
  if (!notebook.DiskVersion().known || !IsNotebookFile(notebook, fileName)) {
    return SaveDecision::Write;
  }
  const DiskState state = CompareWithDisk(fileName, notebook.DiskVersion());
  if (state == DiskState::Unchanged) return SaveDecision::Write;
  prompts().PlaySound(Sound::Question);
  const bool changed = state == DiskState::Changed;
  // Merging is offered only when there is another version to take in; for a missing file the
  // default is to save under another name. An answer other than the three listed cancels the save.
  switch (prompts().ShowMessage(
      owner, Question(state, fileName), MsgIcon::Warning,
      changed ? MsgButtons::MergeSaveSaveAsCancel : MsgButtons::SaveSaveAsCancel,
      changed ? IdMerge : IdNo)) {
    case IdMerge:
      return SaveDecision::MergeThenWrite;
    case IdYes:
      return SaveDecision::Write;
    case IdNo:
      return SaveDecision::SaveAs;
    default:
      return SaveDecision::Cancel;
  }
}

}  // namespace qel
