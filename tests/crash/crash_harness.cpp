// Kills QEL while it types and saves, then starts it again: the journal it left must give back
// all but the last two seconds of typing, and the notebook file must be one QEL wrote in full.
//
//   qel_crash_harness [runs] [parallel]
//
// Each run has its own folder and state home. A typist process types into the first page of a
// notebook at 50 keys a second and saves every 1.5 seconds; it is killed with SIGKILL at a random
// moment. A second process then starts QEL on the notebook, restores what it is offered, and
// reports the page text. Prints the figures and fails when any run lost more than two seconds
// of typing or left a notebook file that is neither the old nor a new version.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/prompts.h"

namespace {

constexpr int kKeyIntervalMs = 20;
constexpr int kSaveIntervalMs = 1500;
constexpr int64_t kAllowedLossMs = 2000;
const std::string kTail = "start\r\n";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

char KeyChar(size_t i) { return static_cast<char>('a' + i % 26); }

// The page text after n keys: typing at the start of the page, the caret moving on.
std::string TextAfter(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += KeyChar(i);
  return text + kTail;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers every question Yes (restore) and every message OK, as a user who wants the work back.
class Restorer : public qel::Prompts {
 public:
  int offers = 0;
  int ShowMessage(QWidget*, const std::string& text, qel::MsgIcon, qel::MsgButtons buttons,
                  int) override {
    if (buttons == qel::MsgButtons::YesNo) ++offers;
    messages += text + "\n";
    return buttons == qel::MsgButtons::Ok ? qel::IdOk : qel::IdYes;
  }
  std::optional<std::string> OpenFileName(QWidget*, const qel::FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(QWidget*, const qel::FileDialogOptions&) override {
    return std::nullopt;
  }
  bool ConfirmChanges(QWidget*, const std::string&, const std::vector<qel::ChangeRow>&) override {
    return true;
  }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
  void PlaySound(qel::Sound) override {}
  std::string messages;
};

void UseFolder(const std::string& folder) {
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
}

// The typist: logs the time of every key it has typed, then types on until it is killed.
[[noreturn]] void Type(const std::string& folder, const std::string& notebook) {
  UseFolder(folder);
  int argc = 1;
  char name[] = "qel";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  Restorer prompts;
  qel::SetPrompts(&prompts);
  qel::TfrmMain form(notebook);
  form.show();
  const int log = ::open((folder + "/keys.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  size_t typed = 0;
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    form.InsertAtCaret(std::string(1, KeyChar(typed++)));
    const int64_t at = NowMs();
    if (::write(log, &at, sizeof at) != sizeof at) ::_exit(3);
  });
  QTimer saves;
  QObject::connect(&saves, &QTimer::timeout, [&] { form.mnuSaveClick(); });
  keys.start(kKeyIntervalMs);
  saves.start(kSaveIntervalMs);
  app.exec();
  ::_exit(0);
}

// Starts QEL on the notebook as after the crash and writes the first page's text and whether a
// journal was offered.
[[noreturn]] void Restore(const std::string& folder, const std::string& notebook) {
  UseFolder(folder);
  int argc = 1;
  char name[] = "qel";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  Restorer prompts;
  qel::SetPrompts(&prompts);
  qel::TfrmMain form(notebook);
  form.show();
  // The offer comes up once start-up is done.
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  form.StorePage();
  std::ofstream(folder + "/restored.txt", std::ios::binary) << form.Pages().Items(0).Text;
  std::ofstream(folder + "/offers.txt") << prompts.offers;
  // As after a crash: nothing is saved or removed on the way out.
  ::_exit(0);
}

pid_t Start(void (*body)(const std::string&, const std::string&), const std::string& folder,
            const std::string& notebook) {
  const pid_t pid = ::fork();
  if (pid == 0) body(folder, notebook);
  return pid;
}

struct Outcome {
  bool ok = false;
  bool restored = false;
  size_t keysLost = 0;
  int64_t msLost = 0;
  std::string problem;
};

Outcome RunOnce(const std::string& folder, int killAfterMs) {
  Outcome outcome;
  std::filesystem::create_directories(folder);
  const std::string notebook = folder + "/n.qel";
  const std::string big(4 << 20, 'b');
  const std::string second = big + "\r\n";
  const std::string original = "QEL@010\r\n$Title@1@T@" + std::to_string(kTail.size()) + "\r\n" +
                               kTail + "$Title@2@big@" + std::to_string(second.size()) + "\r\n" +
                               second;
  std::ofstream(notebook, std::ios::binary) << original;

  const pid_t typist = Start(Type, folder, notebook);
  const std::string keyLog = folder + "/keys.log";
  const int64_t waitFrom = NowMs();
  const auto firstKeyTyped = [&] {
    std::error_code ignored;
    return std::filesystem::file_size(keyLog, ignored) >= sizeof(int64_t);
  };
  while (!firstKeyTyped() && NowMs() - waitFrom < 20000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
  ::kill(typist, SIGKILL);
  const int64_t killedAt = NowMs();
  ::waitpid(typist, nullptr, 0);

  const std::string log = ReadWhole(keyLog);
  std::vector<int64_t> keyTimes(log.size() / sizeof(int64_t));
  if (!keyTimes.empty()) {
    std::memcpy(keyTimes.data(), log.data(), keyTimes.size() * sizeof(int64_t));
  }

  // The file on disk: the old version or one the typist saved in full.
  qel::CardList onDisk;
  if (onDisk.LoadFromFile(notebook) != 0 || onDisk.Count() != 2 || onDisk.Items(1).Text != second) {
    outcome.problem = "the notebook file is damaged";
    return outcome;
  }
  const std::string& saved = onDisk.Items(0).Text;
  const size_t savedKeys = saved.size() - kTail.size();
  if (saved.size() < kTail.size() || saved != TextAfter(savedKeys) || savedKeys > keyTimes.size()) {
    outcome.problem = "the notebook file holds text that was never typed";
    return outcome;
  }

  const pid_t restorer = Start(Restore, folder, notebook);
  int status = 0;
  ::waitpid(restorer, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.problem = "QEL did not start again";
    return outcome;
  }
  const std::string restored = ReadWhole(folder + "/restored.txt");
  outcome.restored = ReadWhole(folder + "/offers.txt") != "0";
  const size_t restoredKeys = restored.size() >= kTail.size() ? restored.size() - kTail.size() : 0;
  if (restored != TextAfter(restoredKeys) || restoredKeys > keyTimes.size() ||
      restoredKeys < savedKeys) {
    outcome.problem = "the restored page is not what was typed";
    return outcome;
  }
  outcome.keysLost = keyTimes.size() - restoredKeys;
  outcome.msLost = outcome.keysLost == 0 ? 0 : killedAt - keyTimes[restoredKeys];
  if (outcome.msLost > kAllowedLossMs) {
    outcome.problem = "lost " + std::to_string(outcome.msLost) + " ms of typing";
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
  const int parallel = std::max(1, argc > 2 ? std::atoi(argv[2]) : 4);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string pattern = (std::filesystem::temp_directory_path() / "qel-crash-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const std::string base = pattern;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> killAfter(200, 4000);

  std::vector<Outcome> outcomes(static_cast<size_t>(runs));
  std::vector<int> delays(static_cast<size_t>(runs));
  for (int& delay : delays) delay = killAfter(random);
  for (int first = 0; first < runs; first += parallel) {
    std::vector<std::thread> batch;
    for (int i = first; i < std::min(runs, first + parallel); ++i) {
      batch.emplace_back([&, i] {
        outcomes[static_cast<size_t>(i)] =
            RunOnce(base + "/run" + std::to_string(i), delays[static_cast<size_t>(i)]);
      });
    }
    for (std::thread& t : batch) t.join();
  }

  int failed = 0;
  int restores = 0;
  size_t mostKeys = 0;
  int64_t mostMs = 0;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    if (!o.ok) {
      ++failed;
      std::printf("run %zu (killed after %d ms): %s\n", i, delays[i], o.problem.c_str());
    }
    restores += o.restored ? 1 : 0;
    mostKeys = std::max(mostKeys, o.keysLost);
    mostMs = std::max(mostMs, o.msLost);
  }
  std::printf("runs %d, restores %d, most typing lost %lld ms (%zu keys), failed %d\n", runs,
              restores, static_cast<long long>(mostMs), mostKeys, failed);
  std::filesystem::remove_all(base);
  return failed == 0 ? 0 : 1;
}
