// Page add and delete through the main window's commands in a notebook of 100,000 pages, at
// its middle: the page list's insert and remove, the page ID allocation and the page display.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/prompts.h"

namespace qel {
namespace {

constexpr int kPages = 100000;

// Answers every question with Yes.
class YesPrompts : public Prompts {
 public:
  int ShowMessage(QWidget*, const std::string&, MsgIcon, MsgButtons, int) override { return IdYes; }
  std::optional<std::string> OpenFileName(QWidget*, const FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(QWidget*, const FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
  void PlaySound(Sound) override {}
};

std::unique_ptr<TfrmMain> WindowWithPages() {
  auto window = std::make_unique<TfrmMain>();
  CardList& pages = *window->CardList;
  for (int i = 1; i < kPages; ++i) {
    pages.InsertCard(i);
    pages.Items(i).Text = "page " + std::to_string(i) + "\r\n";
  }
  window->ShowPage(kPages / 2, false);
  return window;
}

void BM_PageAdd(benchmark::State& state) {
  YesPrompts prompts;
  SetPrompts(&prompts);
  auto window = WindowWithPages();
  for (auto _ : state) {
    window->mnuPageAddClick();
    state.PauseTiming();
    window->mnuPageDelClick();
    window->ShowPage(kPages / 2, false);
    state.ResumeTiming();
  }
  SetPrompts(nullptr);
}
BENCHMARK(BM_PageAdd)->Unit(benchmark::kMicrosecond);

void BM_PageDelete(benchmark::State& state) {
  YesPrompts prompts;
  SetPrompts(&prompts);
  auto window = WindowWithPages();
  for (auto _ : state) {
    window->mnuPageDelClick();
    state.PauseTiming();
    window->CardList->InsertCard(kPages / 2);
    window->ShowPage(kPages / 2, false);
    state.ResumeTiming();
  }
  SetPrompts(nullptr);
}
BENCHMARK(BM_PageDelete)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string config = (std::filesystem::temp_directory_path() / "qel-bench-XXXXXX").string();
  if (!mkdtemp(config.data())) return 1;
  // The window reads the settings at start-up: never the user's own.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::filesystem::remove_all(config);
  return 0;
}
