/*
 * Keeps the list of recently used notebooks, newest first, in step with its menu and with the
 * settings file. RecentFiles is the shared state: opening a notebook, reading the settings or
 * finding a file gone changes it. Each of these then rebuilds the menu through ShowRecentFiles,
 * because a menu item carries only an index into the list and would otherwise lead to the wrong
 * name.
 */
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "main/frm_main.h"
#include "platform/error_guard.h"
#include "platform/ini_file.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "text/errors.h"
#include "text/file_name_case.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr std::size_t MaxRecentFiles = 8;
const std::string SectionRecentFiles = "RecentFiles";

std::string RecentKey(std::size_t i) { return "File" + std::to_string(i + 1); }

// The error_code overload reports a file system failure as false instead of throwing, so such a
// file counts as absent, as does a name that cannot be converted.
bool NotebookExists(const std::string& name) {
  try {
    std::error_code error;
    return std::filesystem::is_regular_file(OsPath(ExistingNameIgnoringCase(name)), error);
  } catch (const ConvertError&) {
    return false;
  }
}

}  // namespace

void TfrmMain::RememberRecentFile(const std::string& fileName) {
  if (fileName.empty()) return;
  // Taking the name out first moves it to the front instead of listing it twice: remembering B in
  // A, B, C gives B, A, C.
  std::erase(RecentFiles, fileName);
  RecentFiles.insert(RecentFiles.begin(), fileName);
  if (RecentFiles.size() > MaxRecentFiles) RecentFiles.resize(MaxRecentFiles);
  ShowRecentFiles();
}

void TfrmMain::ShowRecentFiles() {
  mnuRecent->clear();
  for (std::size_t i = 0; i < RecentFiles.size(); ++i) {
    QString name;
    try {
      name = ToQString(RecentFiles[i]);
    } catch (const ConvertError&) {
      // A name edited into the settings file that is no CP932 text.
      name = QString::fromLatin1(RecentFiles[i]);
    }
    // "&&" shows a "&" of the name instead of making an access key of it.
    name.replace(u'&', QStringLiteral("&&"));
    // The number is filled in before the name, so a "%1" inside a name stays as it is. With at
    // most eight entries each access key is a single digit.
    QAction* item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
    item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    connect(item, &QAction::triggered, this,
            [this, i] { Guarded([&] { RecentFileClick(static_cast<int>(i)); }); });
  }
  mnuRecent->setEnabled(!RecentFiles.empty());
}

void TfrmMain::RecentFileClick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= RecentFiles.size()) return;
  // A copy, because the erase below shifts the entries while the message still needs the name.
  const std::string name = RecentFiles[static_cast<std::size_t>(index)];
  if (!NotebookExists(name)) {
    std::erase(RecentFiles, name);
    ShowRecentFiles();
    prompts().ShowMessage(this,
                          QEL_SJIS("ファイルが見つかりません") + "\r\n" + name + "\r\n" +
                              QEL_SJIS("最近使ったファイルの一覧から外しました"),
                          MsgIcon::Warning, MsgButtons::Ok, IdOk);
    return;
  }
  if (AskSave() == IdCancel) return;
  OpenRecordingPlace(name);
}

void TfrmMain::ReadRecentFiles(const IniFile& ini) {
  RecentFiles.clear();
  for (std::size_t i = 0; i < MaxRecentFiles; ++i) {
    const std::string name = ini.ReadString(SectionRecentFiles, RecentKey(i), "");
    // Gaps and repeats close up: File1=A, File2 empty, File3=A, File4=B reads as A, B.
    if (!name.empty() &&
        std::find(RecentFiles.begin(), RecentFiles.end(), name) == RecentFiles.end()) {
      RecentFiles.push_back(name);
    }
  }
  ShowRecentFiles();
}

void TfrmMain::WriteRecentFiles(IniFile& ini) const {
  // A key beyond the list is emptied only when the file has it: a run that opened nothing adds
  // no section.
  for (std::size_t i = 0; i < MaxRecentFiles; ++i) {
    if (i < RecentFiles.size()) {
      ini.WriteString(SectionRecentFiles, RecentKey(i), RecentFiles[i]);
    } else if (!ini.ReadString(SectionRecentFiles, RecentKey(i), "").empty()) {
      ini.WriteString(SectionRecentFiles, RecentKey(i), "");
    }
  }
}

}  // namespace qel
