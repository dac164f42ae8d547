#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "search/find_all.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace qel {

class HitListModel;
class TfrmMain;

// Where a window whose frame has the size frame goes beside the owner's frame, on screen: at its
// right, else at its left, level with it as far as the screen allows; else below it; none when
// the screen has room for none of them.
std::optional<QPoint> PlaceBeside(const QRect& owner, const QSize& frame, const QRect& screen);

// The modeless find-all window of the main window: every hit of the find text in the notebook,
// listed as the user types. The search runs in slices on the event loop, so the window and the
// main window stay responsive; a new keystroke or option drops the search in progress. Closing
// hides it and keeps its text, options and list.
class TFindAllWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TFindAllWindow(TfrmMain& main);
  ~TFindAllWindow() override;

  QLineEdit* FindEdit = nullptr;
  QCheckBox* MatchCaseBox = nullptr;
  QCheckBox* IgnoreWidthBox = nullptr;
  QCheckBox* IgnoreKanaBox = nullptr;
  QCheckBox* TitlesBox = nullptr;
  QPushButton* RefreshButton = nullptr;
  QTreeView* HitView = nullptr;
  QLabel* StatusLine = nullptr;

  // How long typing pauses before the search starts.
  static constexpr int kTypingPauseMs = 150;

  std::string FindText() const;  // CP932
  void SetFindText(const std::string& text);

  /// Starts a new search at once (F5, the refresh button, the end of a typing pause).
  void Refresh();
  bool Searching() const;
  /// Whether the notebook changed after the list was made.
  bool Stale() const { return stale_; }
  /// The hits listed, one per row, and the count of all hits.
  const std::vector<FoundHit>& Hits() const;
  std::size_t HitCount() const;

  /// Greys the list: the notebook changed after it was made.
  void MarkStale();

  /// Shows the hit of a row: its page (recording the place left) with the hit selected in the
  /// text area or the title field. A hit that no longer stands where it was found marks the list
  /// stale instead.
  void JumpToHit(int row);

 signals:
  // A search has run to its end.
  void SearchFinished();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  FindAllOptions Options() const;
  ShownPage CurrentShownPage() const;
  void ScheduleSearch();
  void RunSlice();
  void AddRows();
  void ShowStatus();
  void CheckNotebook();
  void GreyRows();

  TfrmMain& main_;
  HitListModel* model_ = nullptr;
  QTimer pause_;
  QTimer slice_;
  std::unique_ptr<FindAllSearch> search_;
  std::size_t rowsShown_ = 0;
  uint64_t fingerprint_ = 0;
  bool stale_ = false;
  bool placed_ = false;
};

}  // namespace qel
