#pragma once

#include <QDialog>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "titlelist/text_list.h"

class QAction;
class QMenu;
class QPushButton;

namespace qel {

class OuterBounds;
class TfrmMain;
class TitleListView;

// The title list window: one row per page of the open notebook. Modal, created by one of the
// three title list commands of the main window and destroyed after it has closed. It acts on the
// page of the selected row: writes its link into the main window's text area, copies the link to
// the clipboard, shows the page, or moves it up or down in the page list.
class TfrmList : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmList(TfrmMain& main);
  ~TfrmList() override;

  // --- Controls ----------------------------------------------------------------------------------
  TitleListView* TitleList = nullptr;
  QPushButton* btnExit = nullptr;
  QPushButton* BtnCopy = nullptr;
  QPushButton* BtnJump = nullptr;
  QPushButton* BtnInsert = nullptr;
  QPushButton* BtnDown = nullptr;
  QPushButton* BtnUp = nullptr;
  QMenu* ListPopupMenu = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuInsert = nullptr;
  QAction* mnuJump = nullptr;

  // What a double-click or Enter in the list does; any other value of ListMode: nothing.
  static constexpr int32_t InsertMode = 1;
  static constexpr int32_t JumpMode = 2;
  int32_t ListMode = 0;

  // --- Rows ------------------------------------------------------------------------------------
  // Whether AddRows puts the rows in title order (as a new window does) or in the order given.
  bool Sorted = true;
  void ClearRows();
  // Fills the list with one row per title (CP932), shared, not copied; the page of titles[i] has
  // the ID ids[i], and the links name the notebook by filePart (see LinkFilePart).
  void AddRows(std::shared_ptr<const TextList> titles, std::vector<int32_t> ids,
               std::string filePart);
  // The link text (CP932) of the page of the row, made when it is asked for.
  std::string RowLink(int row) const;
  // Every row's link text, in row order.
  std::vector<std::string> Links() const;
  // The row that holds the selection, or -1.
  int SelectedRow() const;

  // --- Bounds: the outer frame, in screen pixels ----------------------------------------------
  // The window opens with its frame exactly there, also under a window manager whose frame size
  // is known only once the window is on screen.
  void SetBounds(const QRect& frame);
  QRect Bounds() const;

  // --- Handlers --------------------------------------------------------------------------------
  void btnExitClick();
  void BtnInsertClick();
  void BtnCopyClick();
  void BtnJumpClick();
  void TitleListDblClick();
  void TitleListKeyPress(char key);
  void FormResize();
  void BtnUpClick();
  void BtnDownClick();
  void FormShow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreatePopupMenu();
  void ConnectHandlers();
  void MovePage(int from, int to);

  TfrmMain& main_;
  OuterBounds* bounds_;
  std::vector<int32_t> ids_;
  std::string filePart_;
};

}  // namespace qel
