#pragma once

#include <QDialog>
#include <vector>

#include "platform/prompts.h"

class QPushButton;
class QTreeWidget;

namespace qel {

// The changes a command is about to make, one row each (notebook, page, line, before, after), in
// the look of the link lists: the buttons above the list. OK goes on, キャンセル or closing the
// window changes nothing.
class ChangePreview : public QDialog {
  Q_OBJECT

 public:
  ChangePreview(QWidget* owner, const QString& caption, const std::vector<ChangeRow>& rows);

  QTreeWidget* ChangeRows = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnCancel = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace qel
