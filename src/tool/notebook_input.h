#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/tool_io.h"

namespace qel {

class CardList;
struct CardData;

/// How messages and output name the notebook of a command-line argument: "-" is standard input.
std::string NotebookLabel(const std::string& osPath, const ToolIo& io);

/// Loads the notebook that a command-line argument (an OS path, or "-" for standard input; a pipe
/// is read like a file) names. On failure tells why on io.err and returns false. Lines where a page
/// header should be are loaded as the program loads them, with a warning.
bool LoadNotebook(const std::string& osPath, CardList& pages, const ToolIo& io);
/// The same, with the warnings of damage kept in damage (CP932, from the page on: "3ページ" and
/// what is wrong, on lines of their own) instead of told on io.err.
bool LoadNotebook(const std::string& osPath, CardList& pages, const ToolIo& io,
                  std::vector<std::string>& damage);

/// Reads the notebook that a command-line argument names page by page, holding one page at a
/// time, and gives each to onPage in order; failures as LoadNotebook (a failure part-way comes
/// after the pages before it).
bool ForEachPage(const std::string& osPath, const ToolIo& io,
                 const std::function<void(const CardData&)>& onPage);
/// The same, giving with each page the line of the file (from 1, one more than the LF bytes
/// before it, as an editor numbers the lines) on which its text starts.
bool ForEachPageWithLines(const std::string& osPath, const ToolIo& io,
                          const std::function<void(const CardData&, int64_t textLine)>& onPage);

enum class LoadOutcome { Loaded, Missing, Unreadable };

/// Loads the notebook of a CP932 file name (a link's target) without a word.
LoadOutcome LoadNotebookQuietly(const std::string& cp932Name, CardList& pages);

}  // namespace qel
