#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qel {

// The modeless Find dialog: find text, match case, direction (down at first). It only
// collects the options and announces Find; the main window searches. Closing hides it and keeps
// its text and options.
class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TFindDialog(QWidget* parent = nullptr);

  std::string FindText() const;  // CP932
  void SetFindText(const std::string& text);
  bool MatchCase() const;
  bool SearchDown() const;

  QLineEdit* FindEdit = nullptr;
  QCheckBox* MatchCaseBox = nullptr;
  QRadioButton* UpButton = nullptr;
  QRadioButton* DownButton = nullptr;
  QPushButton* FindNextButton = nullptr;
  QPushButton* CancelButton = nullptr;

 signals:
  // The find-next button was pressed.
  void Find();
};

}  // namespace qel
