#pragma once

#include <QDialog>
#include <string>

class QTextBrowser;

namespace qel {

class OuterBounds;

// The help window: a window of its own beside the main window, which owns it, holding the help
// document in a browser. Screen readers announce it as a window and follow the focus into the
// document; Esc closes it.
class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* owner);

  QTextBrowser* Browser = nullptr;

  // Shows the document at its contents (its top); a missing document is reported in the
  // window itself. osPath is an OS path.
  void ShowContents(const std::string& osPath);

  // Centres the window on the owner's frame, kept whole on the owner's screen.
  void PlaceOver(const QWidget& owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Links in the colour of the palette, readable on its background; the browser bakes the colour
  // into the document as it reads it, so a new palette reads the document again.
  void ApplyLinkColour();

  OuterBounds* bounds_;
};

// Where the help document is: help/index.html in the program's folder (the build tree), else
// ../share/qel/help/index.html from it (installed). When neither exists, the first, so that the
// viewer can name what it did not find. OS paths.
std::string HelpFilePath(const std::string& programFolder);
std::string HelpFilePath();  // for the running program

}  // namespace qel
