#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>

#include "main/frm_main.h"
#include "main/help_viewer.h"
#include "main/japanese_font.h"
#include "main/model_messages.h"
#include "main/version.h"
#include "main/window_page.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/background_load.h"
#include "notebook/disk_base.h"
#include "notebook/notebook.h"
#include "notebook/notebook_signals.h"
#include "notebook/notebook_watcher.h"
#include "notebook/recovery_keeper.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/error_guard.h"
#include "platform/ini_file.h"
#include "platform/outer_bounds.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "text/codec.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

const std::string& SectionSettings() { return QEL_SJIS("設定"); }
const std::string SectionListWindow = "ListWindow";
const std::string SectionDeveloper = "Developer";

// The settings store the size in points; a negative size is a character height in pixels, the
// way the windows' own fonts are sized.
void ApplyFontSize(QFont& font, int32_t size) {
  if (size > 0) {
    font.setPointSize(size);
  } else if (size < 0) {
    font.setPixelSize(-size);
  }
}

int32_t FontSize(const QFont& font) {
  return font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
}

// Bounds from the settings file that no window can have (no size at all, or far beyond the
// screen) would leave a window that the user cannot see or close: they take the defaults. A
// position on a screen that is gone is moved onto one when the window is placed.
QRect UsableBounds(int32_t left, int32_t top, int32_t width, int32_t height, const QRect& defaults,
                   const QSize& minimum) {
  return AreUsableWindowBounds(left, top, width, height, minimum) ? QRect(left, top, width, height)
                                                                  : defaults;
}

}  // namespace

void TfrmMain::FormCreate(const std::string& commandLineFile) {
  notebook_ = std::make_unique<qel::Notebook>();
  notebookSignals_ = new NotebookSignals(*notebook_, this);
  connect(notebookSignals_, &NotebookSignals::ModifiedChanged, this, &TfrmMain::ShowModifiedMark);
  connect(notebookSignals_, &NotebookSignals::HistoryChanged, this, &TfrmMain::ShowUndoState);
  connect(notebookSignals_, &NotebookSignals::Loaded, this, &TfrmMain::ShowUndoState);
  diskBase_ = std::make_unique<DiskBase>(*notebook_);
  background_ = new BackgroundLoad(*notebookSignals_, *diskBase_, this);
  connect(background_, &BackgroundLoad::Progress, this, &TfrmMain::ShowLoadProgress);
  connect(background_, &BackgroundLoad::FirstPartWait, this,
          [this] { StatusBar->showMessage(FirstPartWaitText()); });
  connect(background_, &BackgroundLoad::Finished, this,
          [this] { Guarded([this] { LoadFinished(); }); });
  ReturnHistory = std::make_unique<HistoryList>();
  BookmarkList = std::make_unique<HistoryList>();
  modelMessages_ = std::make_unique<ModelMessages>();
  notebook_->SetMessageSink(modelMessages_.get());

  DockStatusBar();
  // Hints of every window and files dropped anywhere reach this window.
  qApp->installEventFilter(this);
  setAcceptDrops(true);
  windowPage_ = new WindowPage(
      *TitleEdit, *MainMemo, CurrentIndex, [this](int index) { ShowPage(index, false); }, this);
  watcher_ = new NotebookWatcher(
      *notebookSignals_, *windowPage_, this, [this] { return MergeDiskVersion(); },
      [this](const std::string& copy) { MergeConflictCopy(copy); });
  connect(watcher_, &NotebookWatcher::Notice, StatusBar, &QStatusBar::showMessage);
  keeper_ = new RecoveryKeeper(*notebookSignals_, *windowPage_, this,
                               [this](const std::string& name) { return SwitchForRestore(name); });

  // Start-up goes on to the empty notebook whatever the settings file holds.
  Guarded([this] { ReadSettings(); });
  mnuNewClick();
  // A notebook that stops loading with an error is reported like any other failed open; the
  // program starts with the empty notebook.
  if (!commandLineFile.empty()) {
    Guarded([&] {
      if (OpenFile(commandLineFile)) ShowPage(0, false);
    });
  }
  // Once the window is there, the read of a huge first page leaves it painted, with a way out.
  background_->SetWaitFrom(kWaitFromBytes);
  notebook_->SetModified(false);
}

void TfrmMain::ReadSettings() {
  const IniFile ini(SettingsFilePath());
  if (!ini.ReadProblem().empty()) {
    // Told once: the close leaves such a file alone rather than replace what the user put there.
    settingsRefused_ = true;
    prompts().ShowMessage(this,
                          QEL_SJIS("設定ファイルを読み込めないため、初期設定で起動します") +
                              "\r\n" + PathForMessage(ini.Path()) + "\r\n" + ini.ReadProblem(),
                          MsgIcon::Warning, MsgButtons::Ok, IdOk);
  }
  const std::string& settings = SectionSettings();
  const int32_t top = ini.ReadInteger(settings, "top", 120);
  const int32_t left = ini.ReadInteger(settings, "left", 50);
  const int32_t height = ini.ReadInteger(settings, "height", 400);
  const int32_t width = ini.ReadInteger(settings, "width", 600);
  // The smallest usable window holds its menu bar and a button; the title list window, its
  // button 終了.
  bounds_->Set(UsableBounds(left, top, width, height, {50, 120, 600, 400},
                            minimumSizeHint() + QSize(ButtonWidth, ButtonHeight)));
  const QRect list = UsableBounds(ini.ReadInteger(SectionListWindow, "left", 50),
                                  ini.ReadInteger(SectionListWindow, "top", 120),
                                  ini.ReadInteger(SectionListWindow, "width", 300),
                                  ini.ReadInteger(SectionListWindow, "height", 400),
                                  {50, 120, 300, 400}, QSize(ButtonWidth, ButtonHeight));
  ListWindowLeft = list.left();
  ListWindowTop = list.top();
  ListWindowWidth = list.width();
  ListWindowHeight = list.height();

  QFont font = EditorFont();
  SetJapaneseFamily(font,
                    ToQString(ini.ReadString(settings, "FontName", QEL_SJIS("ＭＳ ゴシック"))));
  ApplyFontSize(font, ini.ReadInteger(settings, "FontSize", 12));
  SetEditorFont(font);

  MainMemo->SetAutoPopup(ini.ReadBool(settings, "PopupMenu", false));
  FileType = ini.ReadBool(settings, "FileType", false);
  if (ini.ReadBool(settings, "wordwrap", false)) mnuWordWrapClick();
  if (ini.ReadBool(SectionDeveloper, "Mode", false) &&
      ini.ReadBool(SectionDeveloper, "MarkingMenu", false)) {
    mnuMark->menuAction()->setVisible(true);
    mnuMark->menuAction()->setEnabled(true);
    mnuMark->setEnabled(true);
  }
  ReadRecentFiles(ini);
}

void TfrmMain::DockStatusBar() {
  StatusBar->setGeometry(0, ClientArea->height() - StatusBar->height(), ClientArea->width(),
                         StatusBar->height());
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  DockStatusBar();
  FormResize();
}

void TfrmMain::FormResize() {
  const int w = ClientArea->width();
  const int h = ClientArea->height();
  // The title field is as high as its font needs, never lower than the buttons' row allows.
  // Frame and margin take three pixels above and below the glyphs.
  const int titleHeight = std::max(TitleFieldHeight, TitleEdit->fontMetrics().height() + 6);
  TitleEdit->resize(std::max(0, w - TitleEdit->x()), titleHeight);
  const int memoTop = TitleEdit->y() + TitleEdit->height();
  MainMemo->setGeometry(MainMemo->x(), memoTop, std::max(0, w - MainMemo->x()),
                        std::max(0, h - memoTop - StatusBar->height()));
}

bool TfrmMain::FormCloseQuery() { return AskSave() != IdCancel; }

void TfrmMain::FormClose() {
  if (HelpWindow) HelpWindow->close();
  // The user was told at the last close that the settings file cannot be written, and closes
  // again: the window closes without it.
  if (!settingsUnwritable_ && !settingsRefused_) WriteSettings();
  notebook_->Close();
}

void TfrmMain::WriteSettings() {
  IniFile ini(SettingsFilePath());
  const std::string& settings = SectionSettings();
  const QRect outer = bounds_->Get();
  ini.WriteInteger(settings, "top", outer.top());
  ini.WriteInteger(settings, "left", outer.left());
  ini.WriteInteger(settings, "height", outer.height());
  ini.WriteInteger(settings, "width", outer.width());
  ini.WriteBool(settings, "wordwrap", mnuWordWrap->isChecked());
  ini.WriteBool(settings, "PopupMenu", MainMemo->AutoPopup());
  ini.WriteBool(settings, "FileType", FileType);
  // A font whose name CP932 cannot hold must not keep the window from closing: the name the
  // file had stays.
  const EncodeResult fontName = EncodeCp932(Utf8Of(EditorFont().family()));
  ini.WriteString(settings, "FontName",
                  fontName.ok() ? fontName.bytes
                                : ini.ReadString(settings, "FontName", QEL_SJIS("ＭＳ ゴシック")));
  ini.WriteInteger(settings, "FontSize", FontSize(EditorFont()));
  ini.WriteInteger(settings, "Version", VersionNumber);
  ini.WriteInteger(SectionListWindow, "top", ListWindowTop);
  ini.WriteInteger(SectionListWindow, "left", ListWindowLeft);
  ini.WriteInteger(SectionListWindow, "height", ListWindowHeight);
  ini.WriteInteger(SectionListWindow, "width", ListWindowWidth);
  WriteRecentFiles(ini);
  ini.UpdateFile();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A command is waiting for the rest of the notebook: it gives up, then the window closes.
  if (background_ != nullptr && background_->Waiting()) {
    event->ignore();
    background_->StopWaiting();
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  bool mayClose = false;
  if (!Guarded([&] { mayClose = FormCloseQuery(); }) || !mayClose) {
    event->ignore();
    return;
  }
  // A failed settings write keeps the window open with its pages, as a refused close does.
  if (!Guarded([this] { FormClose(); })) {
    settingsUnwritable_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TfrmMain::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (ReturnHistory) ReturnHistory->Clear();
  if (BookmarkList) BookmarkList->Clear();
  // Those that follow the notebook go before it.
  delete background_;
  delete keeper_;
  delete watcher_;
  delete notebookSignals_;
  background_ = nullptr;
  keeper_ = nullptr;
  watcher_ = nullptr;
  notebookSignals_ = nullptr;
  diskBase_.reset();
  notebook_.reset();
  ReturnHistory.reset();
  BookmarkList.reset();
}

}  // namespace qel
