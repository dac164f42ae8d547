#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace qel {

class TfrmMain;

// The general settings dialog. It has no Cancel: Escape does nothing and the close box ends it
// like "OK". The association is written or removed the moment CheckExtend changes, also when the
// program sets it; a font chosen applies at once to the main window's title field and text area.
class TfrmSetting : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSetting(TfrmMain& owner);

  QPushButton* BtnOk = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* CheckExtend = nullptr;
  QCheckBox* CheckPopup = nullptr;
  QPushButton* BtnFont = nullptr;

  void BtnFontClick();
  void CheckExtendClick();

  // Whether the last CheckExtendClick failed; its error box has been shown.
  bool CheckExtendFailed() const { return checkExtendFailed_; }

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TfrmMain& owner_;
  bool checkExtendFailed_ = false;
};

}  // namespace qel
