#pragma once

#include <string>

#include "tool/tool_io.h"

namespace qel {

class CardList;

/// Loads the notebook that a command-line argument (an OS path) names. On failure tells why on
/// io.err and returns false. Lines where a page header should be are loaded as the program
/// loads them, with a warning.
bool LoadNotebook(const std::string& osPath, CardList& pages, const ToolIo& io);

enum class LoadOutcome { Loaded, Missing, Unreadable };

/// Loads the notebook of a CP932 file name (a link's target) without a word.
LoadOutcome LoadNotebookQuietly(const std::string& cp932Name, CardList& pages);

}  // namespace qel
