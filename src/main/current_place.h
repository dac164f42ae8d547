#pragma once

#include "model/history_list.h"

namespace qel {

class TfrmMain;

/// The place being left: the open notebook's name, the ID of the page shown and the caret.
History CurrentPlace(const TfrmMain& form);

}  // namespace qel
