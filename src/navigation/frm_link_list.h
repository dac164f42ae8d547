#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace qel {

class TfrmMain;

// A list of links in the look of the title list window: one row per link, with the page that
// holds it and its line (and, where the opener gives them, a further column such as the reason).
// Modal; a double-click, Enter or "ジャンプ" on a row chooses it and closes the window, and the
// opener then jumps to that row's link.
class TfrmLinkList : public QDialog {
  Q_OBJECT

 public:
  // columns: the captions of the columns; each row has one text per column.
  TfrmLinkList(TfrmMain& main, const QString& caption, const QStringList& columns);

  QTreeWidget* LinkRows = nullptr;
  QPushButton* btnExit = nullptr;
  QPushButton* BtnJump = nullptr;
  // In lists that offer to mend rows: the chosen row, or every row that can be mended.
  QPushButton* BtnUpdate = nullptr;
  QPushButton* BtnUpdateAll = nullptr;

  // One text per column; the rows keep the order of adding.
  void AddRow(const QStringList& texts);
  // The row chosen for the jump, or -1 when the window was closed without one.
  int ChosenRow = -1;

  void BtnJumpClick();

  // Offers 更新 on the rows marked in updatable (in the order added): update mends one row and
  // returns its new texts; a row mended is not offered again. together runs the mending of all
  // rows that it is given, as one change.
  void OfferUpdate(std::vector<bool> updatable, std::function<QStringList(int row)> update,
                   std::function<void(const std::function<void()>&)> together);
  void BtnUpdateClick();
  void BtnUpdateAllClick();

 private:
  void EnableUpdate();
  void UpdateRow(int row);
  std::vector<bool> updatable_;
  std::function<QStringList(int)> update_;
  std::function<void(const std::function<void()>&)> together_;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace qel
