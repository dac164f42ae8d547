#pragma once

#include <QObject>
#include <memory>

#include "notebook/notebook.h"

namespace qel {

// A notebook's events as Qt signals, for listeners that are QObjects: their connections end with
// them. It listens to the notebook from construction to destruction; the notebook must outlive
// it.
class NotebookSignals : public QObject {
  Q_OBJECT
 public:
  explicit NotebookSignals(Notebook& notebook, QObject* parent = nullptr);
  ~NotebookSignals() override;

  Notebook& Subject() const { return notebook_; }

 signals:
  // NotebookListener's events, with the same meaning, in the same order.
  void PagesChanged(const qel::PageChange& change);
  void Loaded(qel::LoadReason reason);
  void Renamed();
  void Saved();
  void ModifiedChanged(bool modified);
  void HistoryChanged();

 private:
  class Relay;

  Notebook& notebook_;
  std::unique_ptr<NotebookListener> relay_;
};

}  // namespace qel
