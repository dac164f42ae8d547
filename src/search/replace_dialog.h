#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qel {

// The modeless Replace dialog: find text, replace text, match case; it always searches down.
// It only collects the texts and announces the buttons; the main window does the work. Closing
// hides it and keeps its texts and option.
class TReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TReplaceDialog(QWidget* parent = nullptr);

  std::string FindText() const;  // CP932
  std::string ReplaceText() const;
  bool MatchCase() const;

  QLineEdit* FindEdit = nullptr;
  QLineEdit* ReplaceEdit = nullptr;
  QCheckBox* MatchCaseBox = nullptr;
  QPushButton* FindNextButton = nullptr;
  QPushButton* ReplaceButton = nullptr;
  QPushButton* ReplaceAllButton = nullptr;
  QPushButton* CancelButton = nullptr;

 signals:
  void Find();
  void Replace();
  void ReplaceAll();
};

}  // namespace qel
