#pragma once

#include <QFont>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/history_list.h"
#include "text/splice.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWheelEvent;

namespace qel {

class BackgroundLoad;
class ByteLineEdit;
class ByteMemo;
class CardList;
struct CardData;
class DiskBase;
struct MergeNote;
class HelpViewer;
class IniFile;
class MemoLinks;
class MessageSink;
class Notebook;
class NotebookSignals;
class NotebookWatcher;
class RecoveryKeeper;
class WindowPage;
class TFindAllWindow;
class OuterBounds;
class TFindDialog;
class TReplaceDialog;

namespace test {
class MainWindowState;
}

// The main window. It lives from start to end of the run, shows the open notebook (a Notebook,
// which it owns) and keeps the two history lists and the program's state. Its controls and state
// are its own: the title list window and the settings dialog work on it through a few operations,
// and tests find the controls by their object names.
//
// The handlers are spread over the subsystems' folders: each folder implements the TfrmMain
// members of its commands (main/ start-up, page view and document commands; navigation/ jumps,
// links, pages and bookmarks; search/ find and replace; titlelist/ the title list commands;
// settings/ the settings dialog command).
class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Runs FormCreate: commandLineFile is the first command-line argument as a CP932 file name
  // (empty when there is none).
  explicit TfrmMain(const std::string& commandLineFile = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // --- What the other windows ask of it ----------------------------------------------------------
  // The notebook shown, and its pages to read.
  qel::Notebook& NotebookShown() { return *notebook_; }
  const qel::Notebook& NotebookShown() const { return *notebook_; }
  const qel::CardList& Pages() const;
  // Whether anything would be lost without a save: the notebook's changes or edits of the page
  // shown not yet written back.
  bool HasUnsavedEdits() const;
  // The place being left: the open notebook's name, the ID of the page shown and the caret.
  History CurrentPlace() const;
  // The page shown as the title field and the text area hold it, with the edits not yet written
  // back.
  CardData PageShown() const;
  // Selects bytes of the page shown: in the text area, scrolled into view, or in the title field.
  void SelectText(int offset, int length);
  void SelectTitle(int offset, int length);
  // Exchanges two pages in the page list; the page shown stays the one shown, and the notebook
  // counts as modified.
  void MovePage(int32_t from, int32_t to);
  // Puts text in place of the selection of the text area, or at its caret, as typing would.
  void InsertAtCaret(const std::string& text);
  // The font of the title field and the text area, as chosen: its name is the one the settings
  // keep, whether installed or not. The fields draw it with FontToDraw.
  QFont EditorFont() const;
  void SetEditorFont(const QFont& font);

  // --- Start-up, shutdown, about and help (main/) ---------------------------------------------
  void FormResize();
  bool FormCloseQuery();  // false refuses the close
  void FormClose();       // writes the settings (may raise), then releases the pages
  void FormDestroy();
  void mnuAboutClick();
  void mnuContentsClick();

  // --- Page view (main/) -------------------------------------------------------------------------
  bool ShowPage(int32_t Index, bool RecordHistory);
  void StorePage();
  void DisplayPage();
  // Has the text area build ahead the pages likely to be opened from the page shown, once the
  // page shown is painted: whatever the event loop came to last is shown by then.
  void PreparePagesAhead();
  void AppHint(const QString& hint);
  // The keyboard's way between the title field and the text area, without going through the
  // buttons.
  void mnuTitleFocusClick();

  // --- Document commands (main/document_commands.cpp) --------------------------------------------
  // A large notebook shows its first page at once and reads the rest in the background.
  bool OpenFile(const std::string& FileName);
  // Waits, with the hourglass and the event loop running, until every page of the notebook is
  // read; false when the wait was cut short (the window closes). Commands that need every page
  // call it first.
  bool AwaitAllPages();
  bool SaveFile(const std::string& FileName);
  int AskSave();  // IdCancel (2), IdYes (6) or IdNo (7)
  // Merges the version of the notebook's file on disk, which another program wrote, into the
  // notebook with its edits (main/disk_merge.cpp). The page shown stays, with its caret; a status
  // notice says how many pages came in, and versions kept side by side or renumbered pages are
  // listed. False, with a message, when the file cannot be taken in (damaged, unreadable).
  bool MergeDiskVersion();
  // Merges a sync tool's conflict copy of the notebook's file (copyName) into the notebook, as
  // MergeDiskVersion merges the file; after the next save the user may delete the copy.
  bool MergeConflictCopy(const std::string& copyName);
  // The page shown before a merge: its edits are written back to take part, and afterwards it
  // is shown again by its ID with its caret, or the page at its position when it went.
  struct PlaceBeforeMerge {
    History place;
    int index = 0;
  };
  PlaceBeforeMerge StoreForMerge();
  void ShowAfterMerge(const PlaceBeforeMerge& before);
  void OfferToDeleteMergedCopies();
  void mnuNewClick();
  void mnuOpenClick();
  void mnuSaveClick();
  void mnuSaveAsClick();
  void mnuExitClick();
  // --- Renaming the notebook (main/rename_command.cpp) -------------------------------------------
  void mnuRenameClick();
  // The application-wide drop hook; true when the event was a drop of local files and was dealt
  // with.
  bool AppMessage(QObject* target, QEvent* event);

  // --- Edit menu and word wrap (main/edit_commands.cpp) -----------------------------------------
  // Undo and redo of the notebook's history: the page changed is shown, caret at the change.
  void mnuUndoClick();
  void mnuRedoClick();
  void mnuCopyClick();
  void mnuCutClick();
  void mnuPasteClick();
  void mnuSelectAllClick();
  void mnuEditClick();
  void mnuWordWrapClick();

  // --- Zoom of the text area, for this run (main/zoom_commands.cpp) ----------------------------
  void mnuZoomInClick();
  void mnuZoomOutClick();
  void mnuZoomResetClick();

  // --- Recently opened notebooks (main/recent_files.cpp) ----------------------------------------
  // Opens the notebook of the recent-files item (its position in RecentFiles); a notebook that is
  // gone is said so and leaves the list.
  void RecentFileClick(int index);

  // --- Jumps and links (navigation/) -------------------------------------------------------------
  bool JumpToPage(const std::string& FileName, int32_t PageID, bool RecordHistory);
  void BtnIndexClick();
  void BtnForwardClick();
  void BtnBackClick();
  void BtnReturnClick();
  void FollowLink(const std::string& text);
  void MainMemoMouseDown(Qt::MouseButton button);
  void mnuLinkJumpClick();
  void mnuJumpLinkClick();
  void mnuLinksHereClick();
  void mnuLinkCheckClick();
  // Has the text area draw the links that lead nowhere as such.
  void WatchLinkEnds();
  // The pages that a merge kept in two versions, kept after a deletion or renumbered, in a list
  // in the look of the link lists; a chosen row shows its page.
  void ShowMergeNotes(const std::vector<MergeNote>& notes);

  // --- Pages and bookmarks (navigation/) ---------------------------------------------------------
  void mnuPageAddClick();
  void mnuPageDelClick();
  void mnuAddMarkClick();
  void MarkItemClick(int tag);

  // --- Find and replace (search/) ----------------------------------------------------------------
  void BtnFindClick();
  void mnuFindClick();
  void mnuFindNextClick();
  void mnuReplaceClick();
  void mnuFindAllClick();
  void FindDialogFind();
  void ReplaceDialogFind();
  void ReplaceDialogReplace();
  void ReplaceDialogReplaceAll();

  // --- Title list (titlelist/) -------------------------------------------------------------------
  void ButTitleClick();
  void mnuLinkInsertClick();
  void mnuPageEditClick();

  // --- Settings (settings/) ----------------------------------------------------------------------
  void mnuSetGeneralClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Tests set up and check the state through it; other windows use the operations above.
  friend class test::MainWindowState;

  // --- Controls ----------------------------------------------------------------------------------
  static constexpr int ButtonWidth = 64;
  static constexpr int ButtonHeight = 25;
  static constexpr int TitleFieldHeight = 24;  // with the smaller fonts
  QWidget* ClientArea = nullptr;  // the form's client area; every control below sits on it
  QPushButton* BtnIndex = nullptr;
  QPushButton* BtnFind = nullptr;
  QPushButton* ButTitle = nullptr;
  QPushButton* BtnReturn = nullptr;
  QPushButton* BtnBack = nullptr;
  QPushButton* BtnForward = nullptr;
  ByteLineEdit* TitleEdit = nullptr;
  ByteMemo* MainMemo = nullptr;
  QStatusBar* StatusBar = nullptr;
  std::array<QLabel*, 3> StatusPanels{};  // position : count, "ID: n", hints

  QMenuBar* MainMenu = nullptr;
  QMenu* mnuFile = nullptr;
  QAction* mnuNew = nullptr;
  QAction* mnuOpen = nullptr;
  QAction* mnuSave = nullptr;
  QAction* mnuSaveAs = nullptr;
  QAction* mnuRename = nullptr;
  QAction* N14 = nullptr;
  QMenu* mnuRecent = nullptr;  // the notebooks opened last, newest first
  QAction* N1 = nullptr;
  QAction* mnuExit = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuUndo = nullptr;
  QAction* mnuRedo = nullptr;
  QAction* N2 = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuCut = nullptr;
  QAction* mnuPaste = nullptr;
  QAction* N3 = nullptr;
  QAction* mnuSelectAll = nullptr;
  QAction* N5 = nullptr;
  QAction* mnuFind = nullptr;
  QAction* mnuFindNext = nullptr;
  QAction* mnuFindAll = nullptr;
  QAction* N6 = nullptr;
  QAction* mnuReplace = nullptr;
  QMenu* KJ1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* K4 = nullptr;
  QAction* K5 = nullptr;
  QAction* K6 = nullptr;
  QAction* mnuJumpLink = nullptr;
  QAction* mnuTitleFocus = nullptr;
  QMenu* KP1 = nullptr;
  QAction* mnuPageAdd = nullptr;
  QAction* mnuPageDel = nullptr;
  QAction* mnuPageEdit = nullptr;
  QMenu* K1 = nullptr;
  QAction* mnuLinkInsert = nullptr;
  QAction* mnuLinksHere = nullptr;
  QAction* mnuLinkCheck = nullptr;
  QMenu* mnuMark = nullptr;
  QAction* mnuAddMark = nullptr;
  QAction* N4 = nullptr;
  std::vector<QAction*> MarkItems;  // the bookmark items below N4, in the order added
  QMenu* KS1 = nullptr;
  QAction* mnuWordWrap = nullptr;
  QAction* N8 = nullptr;
  QAction* mnuSetGeneral = nullptr;
  QAction* N13 = nullptr;
  QAction* mnuZoomIn = nullptr;
  QAction* mnuZoomOut = nullptr;
  QAction* mnuZoomReset = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuContents = nullptr;
  QAction* N7 = nullptr;
  QAction* mnuAbout = nullptr;

  QMenu* PopupMenuMemo = nullptr;
  QAction* mnuLinkJump = nullptr;
  QAction* N12 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* N9 = nullptr;
  QAction* K2 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* K3 = nullptr;
  QAction* N10 = nullptr;
  QAction* SelectAll1 = nullptr;

  // The modeless find and replace dialogs, created when first needed.
  qel::TFindDialog* FindDialog = nullptr;
  qel::TReplaceDialog* ReplaceDialog = nullptr;
  qel::TFindAllWindow* FindAllWindow = nullptr;  // the find-all window, created when first needed
  HelpViewer* HelpWindow = nullptr;    // the help viewer, owned by this window once opened
  MemoLinks* MainMemoLinks = nullptr;  // the links of MainMemo drawn and followed by Ctrl + click

  // --- State ----------------------------------------------------------------------------------
  int32_t ListWindowTop = 0;
  int32_t ListWindowLeft = 0;
  int32_t ListWindowWidth = 0;
  int32_t ListWindowHeight = 0;
  bool FileType = false;
  int32_t CurrentIndex = 0;  // the position of the page shown

  std::unique_ptr<qel::Notebook> notebook_;
  std::unique_ptr<DiskBase> diskBase_;     // the version on disk the edits are made on
  std::vector<std::string> mergedCopies_;  // conflict copies merged in, not yet saved
  NotebookSignals* notebookSignals_ = nullptr;
  BackgroundLoad* background_ = nullptr;  // reads the pages after the first of a large notebook
  WindowPage* windowPage_ = nullptr;      // the page shown, to those that follow the notebook
  // Follow the notebook's file on disk and keep its unsaved edits in a journal.
  NotebookWatcher* watcher_ = nullptr;
  RecoveryKeeper* keeper_ = nullptr;
  std::unique_ptr<HistoryList> ReturnHistory;
  std::unique_ptr<HistoryList> BookmarkList;

  // --- Helpers of the handlers, each beside its handlers -----------------------------------------
  // Pushes left onto ReturnHistory, unless it names an untitled notebook that has since been
  // replaced: Return would take its empty file name for the notebook open now.
  void RecordPlaceLeft(const History& left);
  // Places and bookmarks recorded in a notebook never saved hold an empty file name, which a jump
  // takes for whatever notebook is open then: they must follow that notebook or go with it.
  // Gives them the name the notebook was saved under.
  void NameUntitledPlaces(const std::string& fileName);
  // Removes them, bookmark items included, when the untitled notebook is replaced without being
  // saved. The items left are renumbered.
  void ForgetUntitledPlaces();
  // After a save under a new name: offers to make the links that name the notebook by its old
  // name name it by the new one.
  void OfferSelfLinkRewrite(const std::string& oldName);
  // Renames the notebook to newName, rewriting the links to it in it and in its neighbours after
  // the preview; tells which files changed when it stops part-way.
  void RenameNotebook(const std::string& newName);
  // Opens fileName as the new notebook from the menu or a drop; Return then comes back to the
  // place left.
  void OpenRecordingPlace(const std::string& fileName);
  // Makes the notebook of a recovery journal the open one (empty: a new untitled one), asking
  // about the edits of the one open now; false when the user cancelled.
  bool SwitchForRestore(const std::string& fileName);
  // The find and replace dialogs, created on first use.
  TFindDialog& EnsureFindDialog();
  TReplaceDialog& EnsureReplaceDialog();
  // One find step from the selection of the page shown; true when a hit is selected.
  bool FindStep(const std::string& findText, bool matchCase, bool down);
  // How one of the three title list commands configures the title list window.
  struct ListUse;
  void OpenTitleList(const ListUse& use);

  void FormCreate(const std::string& commandLineFile);
  void CreateControls();
  void CreateMenus();
  void NameControls();
  void ConnectHandlers();
  void ReadSettings();
  void WriteSettings();
  void DockStatusBar();
  // Zooms the text area by steps (0: back to the font's own size).
  void ZoomMemo(int steps);
  // The text area takes the title field's font, zoomed.
  void ShowMemoFont();
  // Ctrl + wheel over the text area; true when it zoomed.
  bool MemoWheel(QObject* watched, const QWheelEvent& wheel);
  // The recent-files list: a notebook opened or saved goes to its top; the menu shows the list.
  void RememberRecentFile(const std::string& fileName);
  void ShowRecentFiles();
  void ReadRecentFiles(const IniFile& ini);
  void WriteRecentFiles(IniFile& ini) const;
  // The status bar tells how far the background load is; at its end the page count is shown.
  void ShowLoadProgress(int percent);
  // What the status bar says while the first part of a huge notebook is read.
  static QString FirstPartWaitText();
  // From this size on a notebook's first part is read while the window stays painted.
  static constexpr int64_t kWaitFromBytes = 64 << 20;
  static constexpr int kGivenUpNoticeMs = 5000;
  void LoadFinished();
  // Says in the status bar why the page shown is read-only, or takes back what it said of the
  // page before.
  void ShowReadOnlyNotice();
  // The caption's unsaved mark follows HasUnsavedEdits().
  void ShowModifiedMark();
  // The user's edit of the text area goes into the notebook's history, after an edit of the title
  // made before it.
  void MemoEdited(const std::vector<Splice>& splices, EditKind kind);
  void UndoStep(bool redo);
  // The undo and redo items are enabled as the history allows.
  void ShowUndoState();
  // Whether the key, pressed in a control of this window, is the shortcut of one of its commands.
  bool IsOwnShortcut(QObject* target, const QKeyEvent& key) const;
  // Hands the text area the pages likely to be opened next from the page shown.
  void AskForPagesAhead();

  std::unique_ptr<MessageSink> modelMessages_;
  int zoomSteps_ = 0;
  QFont editorFont_;
  std::vector<std::string> RecentFiles;  // CP932 names, newest first
  bool destroyed_ = false;
  bool pagesAheadDue_ = false;
  OuterBounds* bounds_ = nullptr;  // the window's bounds from the settings, frame included
  // The settings file could not be written at the last close: the next close goes without it.
  bool settingsUnwritable_ = false;
  // The settings file was not read at start (not a regular file, too large): it is not written.
  bool settingsRefused_ = false;
};

}  // namespace qel
