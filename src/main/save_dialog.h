#pragma once

#include <string>

#include "platform/prompts.h"

namespace qel {

// The save dialog for the open notebook, named currentFileName (empty when untitled): it starts
// in the notebook's folder, where its neighbours are.
FileDialogOptions SaveDialogOptions(const std::string& currentFileName);

}  // namespace qel
