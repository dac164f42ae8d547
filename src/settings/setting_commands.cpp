#include <QCheckBox>

#include "main/frm_main.h"
#include "platform/byte_memo.h"
#include "settings/frm_setting.h"

namespace qel {

void TfrmMain::mnuSetGeneralClick() {
  TfrmSetting frmSetting(*this);
  frmSetting.CheckPopup->setChecked(MainMemo->AutoPopup());
  // Ticking the box renews the association with the program's present path; when that fails,
  // its error box is all the user sees.
  frmSetting.CheckExtend->setChecked(FileType);
  if (frmSetting.CheckExtendFailed()) return;
  if (frmSetting.exec() != QDialog::Accepted) return;
  MainMemo->SetAutoPopup(frmSetting.CheckPopup->isChecked());
  FileType = frmSetting.CheckExtend->isChecked();
}

}  // namespace qel
