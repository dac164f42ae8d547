/*
 * Runs a FindAllSearch in short slices on a timer and lists its hits as rows. Typing restarts
 * pause_, whose timeout calls Refresh; options, F5 and the button call Refresh directly. Refresh
 * drops the old search and rows, takes the notebook's fingerprint and starts slice_, and each
 * RunSlice then appends the new hits and updates the status line. Row n always stands for hit n,
 * so search_, model_ and rowsShown_ must be reset together. When the fingerprint no longer
 * matches, the list turns grey but stays usable, since JumpToHit checks the hit again before
 * selecting it.
 */
#include "search/find_all_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <utility>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/error_guard.h"
#include "platform/qt_text.h"
#include "search/dialog_text_field.h"
#include "search/hit_list_model.h"

namespace qel {

namespace {

// Long enough to search some megabytes, short enough that typing never waits on it.
constexpr std::chrono::milliseconds kSliceTime{12};
constexpr std::size_t kContextBytes = 40;

QString RowText(const std::string& cp932) {
  QString text = ToQString(cp932);
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text;
}

}  // namespace

// The handlers are connected last, so the boxes ticked in CreateControls do not start a search
// through their toggled signal.
TFindAllWindow::TFindAllWindow(TfrmMain& main) : QDialog(&main), main_(main) {
  CreateControls();
  ConnectHandlers();
}

TFindAllWindow::~TFindAllWindow() = default;

void TFindAllWindow::CreateControls() {
  setWindowTitle(QStringLiteral("すべて検索"));
  setModal(false);
  resize(600, 420);

  auto* label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
  FindEdit = NewDialogTextField(this);
  label->setBuddy(FindEdit);
  // Without the access key that the label carries in brackets.
  FindEdit->setAccessibleName(QStringLiteral("検索する文字列"));
  RefreshButton = new QPushButton(QStringLiteral("更新(&R)"), this);
  RefreshButton->setToolTip(QStringLiteral("もう一度検索します (F5)"));
  RefreshButton->setAccessibleDescription(RefreshButton->toolTip());
  // Enter in the find field searches at once instead of pressing a button.
  RefreshButton->setAutoDefault(false);

  MatchCaseBox = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
  IgnoreWidthBox = new QCheckBox(QStringLiteral("全角と半角を区別しない(&W)"), this);
  IgnoreKanaBox = new QCheckBox(QStringLiteral("ひらがなとカタカナを区別しない(&K)"), this);
  TitlesBox = new QCheckBox(QStringLiteral("タイトルも検索する(&T)"), this);
  IgnoreWidthBox->setChecked(true);
  TitlesBox->setChecked(true);

  model_ = new HitListModel(this);
  HitView = new QTreeView(this);
  HitView->setModel(model_);
  HitView->setRootIsDecorated(false);
  HitView->setUniformRowHeights(true);
  HitView->setAllColumnsShowFocus(true);
  HitView->setSelectionMode(QAbstractItemView::SingleSelection);
  HitView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HitView->setItemDelegateForColumn(HitListModel::LineColumn, new HitLineDelegate(HitView));
  HitView->header()->setStretchLastSection(true);
  HitView->setAccessibleName(QStringLiteral("検索結果"));
  HitView->header()->resizeSection(HitListModel::TitleColumn, 140);
  HitView->header()->resizeSection(HitListModel::PlaceColumn, 48);
  StatusLine = new QLabel(this);
  StatusLine->setAccessibleDescription(QStringLiteral("検索の状況"));

  auto* textRow = new QHBoxLayout;
  textRow->addWidget(label);
  textRow->addWidget(FindEdit, 1);
  textRow->addWidget(RefreshButton);
  auto* options = new QGridLayout;
  options->addWidget(MatchCaseBox, 0, 0);
  options->addWidget(TitlesBox, 0, 1);
  options->addWidget(IgnoreWidthBox, 1, 0);
  options->addWidget(IgnoreKanaBox, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(textRow);
  layout->addLayout(options);
  layout->addWidget(HitView, 1);
  layout->addWidget(StatusLine);
  // Tab goes through the options row by row, as they are read.
  setTabOrder(FindEdit, RefreshButton);
  setTabOrder(RefreshButton, MatchCaseBox);
  setTabOrder(MatchCaseBox, TitlesBox);
  setTabOrder(TitlesBox, IgnoreWidthBox);
  setTabOrder(IgnoreWidthBox, IgnoreKanaBox);
  setTabOrder(IgnoreKanaBox, HitView);

  // Each start() begins the pause anew, so only the last keystroke of a burst leads to a search:
  // keys at 0, 100 and 200 ms give one at about 350 ms.
  pause_.setSingleShot(true);
  pause_.setInterval(kTypingPauseMs);
  // An interval of 0 fires each time the event loop has dealt with its waiting events, so input
  // and painting get their turn between slices.
  slice_.setInterval(0);
}

void TFindAllWindow::ConnectHandlers() {
  const auto refresh = GuardedSlot(this, &TFindAllWindow::Refresh);
  connect(FindEdit, &QLineEdit::textChanged, this, [this] { ScheduleSearch(); });
  for (QCheckBox* box : {MatchCaseBox, IgnoreWidthBox, IgnoreKanaBox, TitlesBox}) {
    connect(box, &QCheckBox::toggled, this, refresh);
  }
  connect(RefreshButton, &QPushButton::clicked, this, refresh);
  connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, refresh);
  connect(&pause_, &QTimer::timeout, this, refresh);
  connect(&slice_, &QTimer::timeout, this, GuardedSlot(this, &TFindAllWindow::RunSlice));
  connect(HitView, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& index) { Guarded([&] { JumpToHit(index.row()); }); });
  HitView->installEventFilter(this);
  FindEdit->installEventFilter(this);
}

std::string TFindAllWindow::FindText() const { return DialogFieldText(FindEdit); }

void TFindAllWindow::SetFindText(const std::string& text) { SetDialogFieldText(FindEdit, text); }

FindAllOptions TFindAllWindow::Options() const {
  FindAllOptions options;
  options.fold.matchCase = MatchCaseBox->isChecked();
  options.fold.ignoreWidth = IgnoreWidthBox->isChecked();
  options.fold.ignoreKana = IgnoreKanaBox->isChecked();
  options.titles = TitlesBox->isChecked();
  return options;
}

// The title and text come from the main window's controls, while the index is looked up by ID. A
// negative index matches no page, and the search then reads every page from the list.
ShownPage TFindAllWindow::CurrentShownPage() const {
  CardData page = main_.PageShown();
  return {main_.Pages().IndexOfID(page.ID), std::move(page.Title), std::move(page.Text)};
}

// A finished search stays in search_, because the rows, the counts and JumpToHit still draw on it.
bool TFindAllWindow::Searching() const { return search_ && !search_->Done(); }

const std::vector<FoundHit>& TFindAllWindow::Hits() const {
  // The result is a reference, so the empty list has to outlive the call.
  static const std::vector<FoundHit> none;
  return search_ ? search_->Hits() : none;
}

std::size_t TFindAllWindow::HitCount() const { return search_ ? search_->HitCount() : 0; }

// Only a search still running is dropped at once. A finished list stays in view until the pause
// ends and Refresh replaces it.
void TFindAllWindow::ScheduleSearch() {
  // A search for the text before this keystroke is of no use any more.
  if (Searching()) {
    slice_.stop();
    search_.reset();
    model_->Clear();
    rowsShown_ = 0;
    ShowStatus();
  }
  pause_.start();
}

void TFindAllWindow::Refresh() {
  // When this fails, the old list and its search are left as they are.
  if (!main_.AwaitAllPages()) return;
  // A pause still running would otherwise start the same search a second time, for instance after
  // Enter is pressed right behind a keystroke.
  pause_.stop();
  slice_.stop();
  search_.reset();
  model_->Clear();
  rowsShown_ = 0;
  stale_ = false;
  // An empty palette takes back the grey set by GreyRows, so the view follows its inherited
  // colours again.
  HitView->setPalette(QPalette());
  const std::string pattern = FindText();
  if (!pattern.empty()) {
    ShownPage shown = CurrentShownPage();
    // Taken before shown is moved into the search, and from the same copy of the page that the
    // search will read.
    fingerprint_ = PageListFingerprint(main_.Pages(), shown);
    search_ = std::make_unique<FindAllSearch>(main_.Pages(), std::move(shown), pattern, Options());
    // Started before the first slice, because RunSlice stops the timer itself when that slice
    // already finishes the search.
    slice_.start();
    RunSlice();
  }
  ShowStatus();
}

void TFindAllWindow::RunSlice() {
  if (!Searching()) {
    slice_.stop();
    return;
  }
  // The page list may have changed between slices: the slice stays inside the pages, and the
  // list says that it is behind.
  const bool done = search_->Run(FindAllSearch::Clock::now() + kSliceTime);
  // Rows are made in the same call that found their hits, while the page positions and offsets in
  // them still fit the page list.
  AddRows();
  if (done) {
    slice_.stop();
    CheckNotebook();
  }
  ShowStatus();
  // Emitted last, so that a receiver finds the rows, the stale mark and the status line in their
  // final state.
  if (done) emit SearchFinished();
}

void TFindAllWindow::AddRows() {
  const std::vector<FoundHit>& hits = search_->Hits();
  std::vector<HitListModel::Row> rows;
  // Within one search hits are only added, and rowsShown_ goes back to 0 with each new one, so the
  // difference cannot fall below zero.
  rows.reserve(hits.size() - rowsShown_);
  for (; rowsShown_ < hits.size(); ++rowsShown_) {
    const FoundHit& hit = hits[rowsShown_];
    const HitContext context =
        ContextOfHit(search_->TextOf(hit.page, hit.inTitle), hit.offset, hit.length, kContextBytes);
    rows.push_back({RowText(search_->TextOf(hit.page, true)),
                    hit.inTitle ? QStringLiteral("タイトル") : QString::number(hit.line),
                    RowText(context.before), RowText(context.hit), RowText(context.after)});
  }
  model_->Append(std::move(rows));
}

void TFindAllWindow::ShowStatus() {
  if (!search_) {
    StatusLine->clear();
    return;
  }
  QString status =
      QStringLiteral("%1 件 / %2 ページ").arg(search_->HitCount()).arg(search_->PageCount());
  // The count goes on past the stored hits: with 12000 found and 10000 stored, the first figure
  // shows 12000 and the note in brackets 10000.
  if (search_->HitCount() > search_->Hits().size()) {
    status += QStringLiteral("（最初の %1 件を表示）").arg(search_->Hits().size());
  }
  if (Searching()) status = QStringLiteral("検索中… ") + status;
  if (stale_) status += QStringLiteral("　ページが変更されました（F5 で更新）");
  StatusLine->setText(status);
}

void TFindAllWindow::MarkStale() {
  // Without a search there is nothing to grey. Once stale, the list stays so until Refresh, which
  // spares repeated work while the user types in the main window.
  if (!search_ || stale_) return;
  stale_ = true;
  GreyRows();
  ShowStatus();
}

void TFindAllWindow::GreyRows() {
  // Only the text colour is the list's own: it follows the palette in every other colour.
  QPalette grey;
  grey.setColor(QPalette::Text, palette().color(QPalette::Disabled, QPalette::Text));
  HitView->setPalette(grey);
}

// Runs at the end of a search, when this window is activated and before a jump. Changes that no
// signal reported, such as pages added or moved, are noticed here.
void TFindAllWindow::CheckNotebook() {
  if (!search_ || stale_) return;
  if (PageListFingerprint(main_.Pages(), CurrentShownPage()) != fingerprint_) MarkStale();
}

void TFindAllWindow::JumpToHit(int row) {
  // Enter with no current row arrives here as row -1.
  if (row < 0 || static_cast<std::size_t>(row) >= Hits().size()) return;
  CheckNotebook();
  const FoundHit hit = Hits()[static_cast<std::size_t>(row)];
  // Looked up by ID rather than by the stored position, so a hit is still reached after its page
  // has moved, say from position 3 to 5.
  const int index = main_.Pages().IndexOfID(hit.pageId);
  if (index < 0) {
    MarkStale();
    return;
  }
  const bool shown = hit.pageId == main_.CurrentPlace().PageID;
  // For the page shown, the controls may hold edits that the page list lacks, and the selection
  // will be made in the controls.
  const CardData page = shown ? main_.PageShown() : main_.Pages().Items(index);
  const std::string& field = hit.inTitle ? page.Title : page.Text;
  // The pattern must still match at the stored offset with the stored length. Text inserted before
  // the hit usually breaks this, and the list is then marked instead of selecting the wrong
  // characters.
  if (search_->Matcher().MatchAt(field, hit.offset) != hit.length) {
    MarkStale();
    return;
  }
  // A hit on the page shown is selected in place, as the find step does.
  if (!shown) main_.ShowPage(index, true);
  if (hit.inTitle) {
    main_.SelectTitle(static_cast<int>(hit.offset), static_cast<int>(hit.length));
  } else {
    main_.SelectText(static_cast<int>(hit.offset), static_cast<int>(hit.length));
  }
}

bool TFindAllWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Guarded([this] { CheckNotebook(); });
  // The grey is derived from this window's palette, so a change of colours calls for a new one.
  // Setting it on HitView sends the event to the view, not to this window, so this does not repeat
  // itself.
  if (event->type() == QEvent::PaletteChange && stale_) GreyRows();
  return QDialog::event(event);
}

bool TFindAllWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == HitView && enter) {
      Guarded([this] { JumpToHit(HitView->currentIndex().row()); });
      // Taken here, the key does not reach the dialog's own handling of Enter.
      return true;
    }
    if (watched == FindEdit && enter) {
      Guarded([this] { Refresh(); });
      return true;
    }
    if (watched == FindEdit && key->key() == Qt::Key_Down && model_->rowCount() > 0) {
      HitView->setFocus();
      // A row chosen earlier stays current; the first one is taken only when there is none.
      if (!HitView->currentIndex().isValid()) HitView->setCurrentIndex(model_->index(0, 0));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFindAllWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QFontMetrics metrics(HitView->font());
  // Measured at each show rather than on creation, because the view gets the text area's font
  // after the constructor has run. The extra 12 pixels are a margin around the widest word of the
  // column.
  HitView->header()->resizeSection(HitListModel::PlaceColumn,
                                   metrics.horizontalAdvance(QStringLiteral("タイトル")) + 12);
  // Placed on the first show only; later the window stays where the user has moved it.
  if (placed_) return;
  placed_ = true;
  // Beside the main window rather than over the text that a jump shows.
  const std::optional<QPoint> place = PlaceBeside(main_.frameGeometry(), frameGeometry().size(),
                                                  main_.screen()->availableGeometry());
  if (place) move(*place);
}

std::optional<QPoint> PlaceBeside(const QRect& owner, const QSize& frame, const QRect& screen) {
  // The outer max wins, so a frame taller than the screen starts at the screen's top. On a screen
  // from 0 to 1079, a frame 460 high beside an owner at 700 goes up to 620.
  const int top =
      std::max(screen.top(), std::min(owner.top(), screen.bottom() + 1 - frame.height()));
  // QRect's right() is the last column inside. An owner ending at 999 and a frame 600 wide cover
  // 1000 to 1599, which fits a screen ending at 1919.
  if (owner.right() + frame.width() <= screen.right()) return QPoint(owner.right() + 1, top);
  if (owner.left() - frame.width() >= screen.left()) {
    return QPoint(owner.left() - frame.width(), top);
  }
  if (owner.bottom() + frame.height() <= screen.bottom()) {
    return QPoint(owner.left(), owner.bottom() + 1);
  }
  return std::nullopt;
}

void TFindAllWindow::hideEvent(QHideEvent* event) {
  // Neither timer may go on searching for a hidden window. The rows found so far remain, and
  // mnuFindAllClick starts afresh through Refresh when it shows the window again.
  pause_.stop();
  slice_.stop();
  QDialog::hideEvent(event);
}

}  // namespace qel
