#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qel {

class DiskBase;
class Notebook;
class NotebookLoader;
class NotebookSignals;

// Opens a large notebook in two steps: its first page at once, so that the window can show it,
// and the rest on a worker thread, which the event loop takes in when it is complete. The page
// shown meanwhile may be edited; commands that need every page wait for the rest (Await). Another
// load of the notebook (an open, a new notebook, the close) stops the worker first.
class BackgroundLoad : public QObject {
  Q_OBJECT
 public:
  // Follows notebook (through its signals); disk receives the version read.
  BackgroundLoad(NotebookSignals& notebook, DiskBase& disk, QObject* parent = nullptr);
  ~BackgroundLoad() override;

  // Opens fileName as Notebook::Open does, with its codes and errors; a file of PartsFrom()
  // bytes or more in two steps, unless recovery journals are left over (they are offered over
  // the whole notebook).
  int Open(const std::string& fileName);
  // The size from which a file is read in two steps.
  void SetPartsFrom(int64_t bytes) { partsFrom_ = bytes; }
  int64_t PartsFrom() const { return partsFrom_; }
  // From this size on the first part is read on a worker too, while the event loop runs with the
  // user's input held back (FirstPartWait tells it): Esc or StopWaiting gives the open up, which
  // returns kGivenUp and leaves the notebook as it was. 0, the default: read at once.
  void SetWaitFrom(int64_t bytes) { waitFrom_ = bytes; }
  static constexpr int kGivenUp = -1;

  // The rest of a notebook is being read.
  bool Active() const { return worker_.joinable(); }
  // Runs the event loop, without user input, until the load ends; true when every page is in.
  // False when StopWaiting came first, or the load was given up for another.
  bool Await();
  bool Waiting() const { return waits_ > 0; }
  // Has every Await return false at once (the window is being closed).
  void StopWaiting();
  // How much of the file is read, 0..100.
  int Percent() const;
  // What stopped the last load part-way, once Finished has come; the notebook then holds the
  // pages read first as an untitled notebook.
  std::exception_ptr TakeError() { return std::exchange(error_, nullptr); }

  // For tests: called on the worker after each page it reads, with the flag that cancels it.
  void SetAfterPage(std::function<void(const std::atomic<bool>&)> hook) {
    afterPage_ = std::move(hook);
  }
  // For tests: called on the worker before it reads a first part.
  void SetBeforeFirstPart(std::function<void()> hook) { beforeFirstPart_ = std::move(hook); }

 signals:
  // Now and then while the rest is read.
  void Progress(int percent);
  // The load ended: every page is in, or it stopped with an error (TakeError).
  void Finished();
  // Await returns.
  void WaitOver();
  // The first part of a large file is being read while the event loop runs.
  void FirstPartWait();

 private:
  void Cancel();
  // The loader with the first part read, or nothing when the wait for it was given up.
  std::unique_ptr<NotebookLoader> ReadFirstPart(const std::string& fileName);
  void Complete(uint64_t generation);

  Notebook& notebook_;
  DiskBase& disk_;
  int64_t partsFrom_ = 4 << 20;
  int64_t waitFrom_ = 0;
  // The read of a first part; one given up goes on here until it ends.
  std::thread firstPart_;
  std::function<void()> beforeFirstPart_;
  std::unique_ptr<NotebookLoader> loader_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<int64_t> bytesRead_{0};
  int64_t size_ = 0;
  std::exception_ptr workerError_;
  std::exception_ptr error_;
  uint64_t generation_ = 0;
  int waits_ = 0;
  bool stopped_ = false;
  QTimer progress_;
  std::function<void(const std::atomic<bool>&)> afterPage_;
};

}  // namespace qel
