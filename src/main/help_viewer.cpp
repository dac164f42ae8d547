#include "main/help_viewer.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QUrl>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "platform/app_paths.h"

namespace qel {

HelpViewer::HelpViewer(QWidget* owner) : QTextBrowser(owner) {
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("QEL ヘルプ"));
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 14));
  resize(640, 560);
}

void HelpViewer::ShowContents(const std::string& osPath) {
  const QString path = QString::fromStdString(osPath);
  if (QFileInfo(path).isFile()) {
    setSource(QUrl::fromLocalFile(path));
  } else {
    setHtml(
        QStringLiteral("<h2>ヘルプを表示できません</h2><p>ヘルプファイル %1 が見つかりません。</p>")
            .arg(path.toHtmlEscaped()));
  }
  verticalScrollBar()->setValue(0);
}

std::string HelpFilePath(const std::string& folder) {
  return ShippedPath(folder, "help/index.html", "qel/help/index.html");
}

std::string HelpFilePath() { return HelpFilePath(ExecutableDirectory()); }

void TfrmMain::mnuContentsClick() {
  if (!HelpWindow) {
    HelpWindow = new HelpViewer(this);
    HelpWindow->setObjectName(QStringLiteral("HelpWindow"));
  }
  HelpWindow->ShowContents(HelpFilePath());
  HelpWindow->show();
  HelpWindow->raise();
  HelpWindow->activateWindow();
}

}  // namespace qel
