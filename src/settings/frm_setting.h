#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace qel {

class TfrmMain;

// The general settings dialog. The association is written or removed the moment CheckExtend
// changes, also when the program sets it; a font chosen applies at once to the main window's title
// field and text area. "キャンセル", Escape and the close box put both back as they were when the
// dialog showed; the caller takes the other choices only when it was closed with "OK".
class TfrmSetting : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSetting(TfrmMain& owner);

  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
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
  void showEvent(QShowEvent* event) override;

 private:
  TfrmMain& owner_;
  bool checkExtendFailed_ = false;
  // As they were when the dialog showed.
  bool extendShown_ = false;
  QFont fontShown_;
};

}  // namespace qel
