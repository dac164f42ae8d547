/*
 * Shows the help document in a separate window, opened by the contents command. The viewer is
 * created on first use and kept, so later calls place it again only if it is hidden, then load the
 * document, show the window and move the focus into the browser. Link colours follow the browser's
 * palette through the document's default style sheet, so a palette change can lead to a second
 * reading.
 */
#include "main/help_viewer.h"

#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "platform/app_paths.h"
#include "platform/outer_bounds.h"
#include "platform/palette_follow.h"

namespace qel {

HelpViewer::HelpViewer(QWidget* owner) : QDialog(owner), bounds_(new OuterBounds(*this)) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("QEL ヘルプ"));
  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 14));
  Browser->setAccessibleName(QStringLiteral("ヘルプの本文"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Browser);
  setFocusProxy(Browser);
  resize(640, 560);
  ApplyLinkColour();
  Browser->installEventFilter(this);
}

void HelpViewer::ApplyLinkColour() {
  Browser->document()->setDefaultStyleSheet(
      QStringLiteral("a { color: %1; }").arg(ReadableLinkColour(*Browser).name()));
  // With no source loaded yet, setting the style sheet is enough: the next document read picks it
  // up.
  if (Browser->source().isEmpty()) return;
  // The reload would lose the reader's place, so the scroll position is taken before it and put
  // back after.
  const int scrolled = Browser->verticalScrollBar()->value();
  Browser->reload();
  Browser->verticalScrollBar()->setValue(scrolled);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Browser && event->type() == QEvent::PaletteChange) ApplyLinkColour();
  return QDialog::eventFilter(watched, event);
}

void HelpViewer::PlaceOver(const QWidget& owner) {
  const QScreen* screen = owner.screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // Bounding the size by the available area also keeps the lower limit of each clamp below from
  // exceeding the upper one, which std::clamp requires.
  QRect outer(QPoint(), QSize(640, 560).boundedTo(available.size()));
  outer.moveCenter(owner.frameGeometry().center());
  // QRect's right() is left + width - 1, hence the + 1: with 1920 pixels available from 0, a 640
  // wide window may start at 1280 at most.
  outer.moveTopLeft(
      {std::clamp(outer.left(), available.left(), available.right() + 1 - outer.width()),
       std::clamp(outer.top(), available.top(), available.bottom() + 1 - outer.height())});
  bounds_->Set(outer);
}

void HelpViewer::ShowContents(const std::string& osPath) {
  const QString path = QString::fromStdString(osPath);
  if (QFileInfo(path).isFile()) {
    Browser->setSource(QUrl::fromLocalFile(path));
  } else {
    Browser->setHtml(
        QStringLiteral("<h2>ヘルプを表示できません</h2><p>ヘルプファイル %1 が見つかりません。</p>")
            .arg(path.toHtmlEscaped()));
  }
  Browser->verticalScrollBar()->setValue(0);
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
  // Placed by the program rather than left to a window manager, so that it stands wholly on the
  // screen, also on a screen smaller than the viewer.
  if (!HelpWindow->isVisible()) HelpWindow->PlaceOver(*this);
  HelpWindow->ShowContents(HelpFilePath());
  HelpWindow->show();
  HelpWindow->raise();
  HelpWindow->activateWindow();
  HelpWindow->Browser->setFocus();
}

}  // namespace qel
