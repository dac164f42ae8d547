#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace qel {

// The about box, with its controls at fixed positions; mnuAboutClick fills in the version.
class TfrmAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAboutBox(QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;
  QLabel* ProgramName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace qel
