#pragma once

#include "model/history_list.h"

namespace qel {

class TfrmMain;

/// The place being left: the open notebook's name, the ID of the page shown and the caret.
History CurrentPlace(const TfrmMain& form);

/// Pushes left onto ReturnHistory, unless it names an untitled notebook that has since been
/// replaced: Return would take its empty file name for the notebook open now.
void RecordPlaceLeft(TfrmMain& form, const History& left);

}  // namespace qel
