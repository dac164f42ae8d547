/*
 * Passes each notebook event on as the Qt signal of the same name. A Relay registered as listener
 * emits it within the notebook's call.
 */
#include "notebook/notebook_signals.h"

namespace qel {

class NotebookSignals::Relay : public NotebookListener {
 public:
  explicit Relay(NotebookSignals& target) : target_(target) {}
  void PagesChanged(const PageChange& change) override { emit target_.PagesChanged(change); }
  void Loaded(LoadReason reason) override { emit target_.Loaded(reason); }
  void Renamed() override { emit target_.Renamed(); }
  void Saved() override { emit target_.Saved(); }
  void ModifiedChanged(bool modified) override { emit target_.ModifiedChanged(modified); }
  void HistoryChanged() override { emit target_.HistoryChanged(); }

 private:
  NotebookSignals& target_;
};

NotebookSignals::NotebookSignals(Notebook& notebook, QObject* parent)
    : QObject(parent), notebook_(notebook), relay_(std::make_unique<Relay>(*this)) {
  notebook_.AddListener(relay_.get());
}

// This body runs before relay_ is destroyed, so the notebook drops its pointer while the relay
// still exists.
NotebookSignals::~NotebookSignals() { notebook_.RemoveListener(relay_.get()); }

}  // namespace qel
