/*
 * Reads large notebook files on worker threads while the event loop keeps running. Open passes
 * small files straight to the notebook; for a large one it hands over the first part and starts
 * worker_, which reads the rest and queues Complete. Complete and Cancel both join the worker, and
 * a joinable worker_ is what makes a load active. While it runs, the two threads share the atomics
 * cancel_ and bytesRead_; workerError_ is read only after the join.
 */
#include "notebook/background_load.h"

#include <sys/stat.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "model/recovery_files.h"
#include "notebook/disk_base.h"
#include "notebook/notebook.h"
#include "notebook/notebook_loader.h"
#include "notebook/notebook_signals.h"
#include "platform/input_hold.h"
#include "text/file_name_case.h"
#include "text/os_path.h"

namespace qel {

namespace {

constexpr int kProgressMs = 100;

int64_t FileSize(const std::string& fileName) {
  struct stat st {};
  // Size 0 for a missing or irregular file keeps it below a positive threshold, so Open leaves it
  // to Notebook::Open with its codes and errors.
  if (::stat(OsPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace

BackgroundLoad::BackgroundLoad(NotebookSignals& notebook, DiskBase& disk, QObject* parent)
    : QObject(parent), notebook_(notebook.Subject()), disk_(disk) {
  progress_.setInterval(kProgressMs);
  connect(&progress_, &QTimer::timeout, this, [this] { emit Progress(Percent()); });
  // Anything else that replaces the pages ends the load.
  connect(&notebook, &NotebookSignals::Loaded, this, [this] {
    if (Active() && !notebook_.Loading()) Cancel();
  });
}

BackgroundLoad::~BackgroundLoad() {
  Cancel();
  // A std::thread destroyed while joinable ends the program, so a first part that was given up is
  // waited for here.
  if (firstPart_.joinable()) firstPart_.join();
}

void BackgroundLoad::Cancel() {
  if (!Active()) return;
  cancel_ = true;
  // The worker holds a plain pointer to the loader, so the join has to come before the reset of
  // loader_.
  worker_.join();
  // A Complete call may already be queued by the worker; the new number makes it return without
  // effect.
  ++generation_;
  loader_.reset();
  workerError_ = nullptr;
  progress_.stop();
  emit WaitOver();
}

// The load going on ends only when the new one replaces the pages: after an open that fails it
// goes on.
int BackgroundLoad::Open(const std::string& fileName) {
  const std::string name = ExistingNameIgnoringCase(fileName);
  if (FileSize(name) < partsFrom_ || !LeftoverJournals(RecoveryFolder(), name, true).empty()) {
    return notebook_.Open(name);
  }
  std::unique_ptr<NotebookLoader> loader = ReadFirstPart(name);
  if (!loader) return kGivenUp;
  if (loader->Result() != 0) return loader->Result();
  Cancel();
  // Handed over before the notebook reports the load, because DiskBase uses up the expected hashes
  // when it remembers the version.
  if (loader->Complete()) disk_.ExpectHashes(loader->TakeHashes());
  notebook_.OpenFirstPart(*loader);
  if (!notebook_.Loading()) return 0;

  loader_ = std::move(loader);
  cancel_ = false;
  bytesRead_ = 0;
  size_ = loader_->FileSize();
  const uint64_t generation = ++generation_;
  worker_ = std::thread([this, generation, loader = loader_.get()] {
    try {
      loader->ReadRest(cancel_, [this](int64_t bytes) {
        bytesRead_.store(bytes, std::memory_order_relaxed);
        if (afterPage_) afterPage_(cancel_);
      });
    } catch (...) {
      // An exception that left the thread function would end the program; it is kept for Complete
      // to pass on.
      workerError_ = std::current_exception();
    }
    // Queued, so Complete runs on the thread of this object, where it may join the worker.
    QMetaObject::invokeMethod(
        this, [this, generation] { Complete(generation); }, Qt::QueuedConnection);
  });
  progress_.start();
  return 0;
}

std::unique_ptr<NotebookLoader> BackgroundLoad::ReadFirstPart(const std::string& fileName) {
  if (waitFrom_ <= 0 || FileSize(fileName) < waitFrom_) {
    return std::make_unique<NotebookLoader>(fileName);
  }
  // A read given up before ends first: two of them would hold two notebooks at once.
  if (firstPart_.joinable()) firstPart_.join();
  // Owned jointly by the thread and this call: after a wait is given up, the thread still has a
  // valid place for its result.
  struct Read {
    std::unique_ptr<NotebookLoader> loader;
    std::exception_ptr error;
    std::atomic<bool> done{false};
  };
  auto read = std::make_shared<Read>();
  firstPart_ = std::thread([read, fileName, hook = beforeFirstPart_] {
    try {
      if (hook) hook();
      read->loader = std::make_unique<NotebookLoader>(fileName);
    } catch (...) {
      read->error = std::current_exception();
    }
    // Set last, so whoever sees done also sees the loader or the error written before it.
    read->done = true;
  });
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (read->done) loop.quit();
  });
  // The rest of another notebook coming in ends no wait of this one.
  connect(this, &BackgroundLoad::WaitOver, &loop, [&] {
    if (stopped_) loop.quit();
  });
  poll.start(10);
  ++waits_;
  stopped_ = false;
  {
    const InputHold hold([this] { StopWaiting(); });
    emit FirstPartWait();
    loop.exec();
  }
  --waits_;
  if (!read->done) return nullptr;
  firstPart_.join();
  if (read->error) std::rethrow_exception(read->error);
  return std::move(read->loader);
}

void BackgroundLoad::Complete(uint64_t generation) {
  if (generation != generation_ || !Active()) return;
  worker_.join();
  progress_.stop();
  std::unique_ptr<NotebookLoader> loader = std::move(loader_);
  error_ = std::exchange(workerError_, nullptr);
  if (error_ == nullptr && loader->Complete()) {
    disk_.ExpectHashes(loader->TakeHashes());
    notebook_.FinishOpen(*loader);
  } else {
    notebook_.AbandonOpen();
  }
  emit Finished();
  emit WaitOver();
}

bool BackgroundLoad::Await() {
  // Another notebook opened meanwhile is not the one that the caller waited for.
  const uint64_t awaited = generation_;
  if (Active()) {
    QEventLoop loop;
    connect(this, &BackgroundLoad::WaitOver, &loop, &QEventLoop::quit);
    ++waits_;
    stopped_ = false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --waits_;
    // Complete leaves the number as it is, while Cancel and a new load raise it, so a changed
    // number means that the awaited load was replaced.
    if (stopped_ || generation_ != awaited) return false;
  }
  return !notebook_.Loading() && notebook_.Count() > 0;
}

void BackgroundLoad::StopWaiting() {
  if (waits_ == 0) return;
  stopped_ = true;
  emit WaitOver();
}

int BackgroundLoad::Percent() const {
  if (!Active()) return 100;
  if (size_ <= 0) return 0;
  // With 3000 of 4000 bytes read this gives 75; the clamp keeps it within range if the file grew
  // during the read.
  return static_cast<int>(std::clamp<int64_t>(bytesRead_.load() * 100 / size_, 0, 100));
}

}  // namespace qel
