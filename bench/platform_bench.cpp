// The text area on a 1 MB page, offscreen: setting the text, reading it back, and the byte-offset
// selection queries at the far end of the page, before and after an edit there. A keystroke and
// its Backspace in the middle of a 1 MB and a 50 MB page, each reported as byte splices, beside the
// same in a plain QPlainTextEdit; and a splice given back, as undo does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "bench_support.h"
#include "platform/byte_memo.h"
#include "text/codec.h"

namespace {

std::string JapanesePage(std::size_t bytes = 1 << 20) {
  return qel::bench::Repeated(
      qel::ToCp932(
          "第3章 検索と置換では、ページ全体から文字列を探します。①②③ ～ ― ｶﾀｶﾅ <notes.qel*42>\r\n"),
      bytes, qel::bench::Fill::AtLeast);
}

// One page without a line end: the worst case for counting inside a line.
std::string OneLinePage() {
  return qel::bench::Repeated(qel::ToCp932("一行だけの長いページ。"), 1 << 20,
                              qel::bench::Fill::AtLeast);
}

void BM_SetText1MB(benchmark::State& state) {
  const std::string page = JapanesePage();
  qel::ByteMemo memo;
  memo.resize(600, 400);
  memo.show();
  for (auto _ : state) {
    memo.SetText(page);
    QApplication::processEvents();  // the layout of what is visible
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_SetText1MB)->Unit(benchmark::kMillisecond);

void BM_Text1MB(benchmark::State& state) {
  const std::string page = JapanesePage();
  qel::ByteMemo memo;
  memo.SetText(page);
  for (auto _ : state) benchmark::DoNotOptimize(memo.Text());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Text1MB)->Unit(benchmark::kMillisecond);

enum class Measure { Queries, SetSelection };

// SelStart, SelLength and SelText of a selection near the end, as a link follow asks them; or
// SetSelection there, as find and Return do (which includes Qt's layout of the caret's line).
void Selection(benchmark::State& state, const std::string& page, bool edited, Measure measure) {
  qel::ByteMemo memo;
  memo.resize(600, 400);
  memo.show();
  memo.SetText(page);
  const int end = static_cast<int>(page.size());
  if (edited) {
    // An edit in the middle forgets the counted lines from there on.
    memo.SetSelection(end / 2, 0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&memo, &press);
  }
  memo.SetSelection(end - 1000, 200);
  for (auto _ : state) {
    if (measure == Measure::SetSelection) {
      memo.SetSelection(end - 1000 + static_cast<int>(state.iterations() % 2), 200);
      continue;
    }
    benchmark::DoNotOptimize(memo.SelStart());
    benchmark::DoNotOptimize(memo.SelLength());
    benchmark::DoNotOptimize(memo.SelText());
  }
}

void BM_SelectionQueries1MB(benchmark::State& state) {
  Selection(state, JapanesePage(), false, Measure::Queries);
}
BENCHMARK(BM_SelectionQueries1MB)->Unit(benchmark::kMillisecond);

void BM_SelectionQueries1MBAfterEdit(benchmark::State& state) {
  Selection(state, JapanesePage(), true, Measure::Queries);
}
BENCHMARK(BM_SelectionQueries1MBAfterEdit)->Unit(benchmark::kMillisecond);

void BM_SelectionQueries1MBOneLine(benchmark::State& state) {
  Selection(state, OneLinePage(), false, Measure::Queries);
}
BENCHMARK(BM_SelectionQueries1MBOneLine)->Unit(benchmark::kMillisecond);

void BM_SetSelection1MB(benchmark::State& state) {
  Selection(state, JapanesePage(), false, Measure::SetSelection);
}
BENCHMARK(BM_SetSelection1MB)->Unit(benchmark::kMillisecond);

void BM_SetSelection1MBOneLine(benchmark::State& state) {
  Selection(state, OneLinePage(), false, Measure::SetSelection);
}
BENCHMARK(BM_SetSelection1MBOneLine)->Unit(benchmark::kMillisecond);

void TypeAndDelete(QPlainTextEdit& editor) {
  QKeyEvent type(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("漢"));
  QApplication::sendEvent(&editor, &type);
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&editor, &erase);
}

void Keystrokes(benchmark::State& state, std::size_t pageBytes, bool plain) {
  const std::string page = JapanesePage(pageBytes);
  qel::ByteMemo memo;
  // The editor itself: a page this large is otherwise shown read-only by the large view.
  memo.SetLargeLimits(SIZE_MAX, SIZE_MAX);
  QPlainTextEdit editor;
  QPlainTextEdit& shown = plain ? editor : static_cast<QPlainTextEdit&>(memo);
  shown.resize(600, 400);
  shown.show();
  benchmark::IterationCount spliced = 0;
  QObject::connect(&memo, &qel::ByteMemo::Edited,
                   [&](const std::vector<qel::Splice>& splices, qel::EditKind) {
                     spliced += static_cast<benchmark::IterationCount>(splices.size());
                   });
  if (plain) {
    editor.setUndoRedoEnabled(false);
    editor.setPlainText(QString::fromStdString(qel::DecodeCp932(page)));
    QTextCursor middle = editor.textCursor();
    middle.setPosition(editor.document()->characterCount() / 2);
    editor.setTextCursor(middle);
  } else {
    memo.SetText(page);
    memo.SetSelection(static_cast<int>(page.size() / 2), 0);
  }
  QApplication::processEvents();
  for (auto _ : state) TypeAndDelete(shown);
  if (!plain && spliced != 2 * state.iterations()) state.SkipWithError("edits not reported");
}

void BM_Keystroke1MB(benchmark::State& state) { Keystrokes(state, 1 << 20, false); }
BENCHMARK(BM_Keystroke1MB)->Unit(benchmark::kMicrosecond);

void BM_KeystrokePlainEditor1MB(benchmark::State& state) { Keystrokes(state, 1 << 20, true); }
BENCHMARK(BM_KeystrokePlainEditor1MB)->Unit(benchmark::kMicrosecond);

void BM_Keystroke50MB(benchmark::State& state) { Keystrokes(state, 50 << 20, false); }
BENCHMARK(BM_Keystroke50MB)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_KeystrokePlainEditor50MB(benchmark::State& state) { Keystrokes(state, 50 << 20, true); }
BENCHMARK(BM_KeystrokePlainEditor50MB)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A splice given back and taken again in the middle of the page, as undo and redo do.
void BM_ApplySplices1MB(benchmark::State& state) {
  const std::string page = JapanesePage();
  qel::ByteMemo memo;
  memo.resize(600, 400);
  memo.show();
  memo.SetText(page);
  const std::size_t middle = page.find("\r\n", page.size() / 2) + 2;
  const qel::Splice splice{middle, "", qel::ToCp932("漢字")};
  for (auto _ : state) {
    memo.ApplySplices({splice});
    memo.ApplySplices({qel::Inverse(splice)});
  }
}
BENCHMARK(BM_ApplySplices1MB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qel::bench::RunOffscreen(argc, argv); }
