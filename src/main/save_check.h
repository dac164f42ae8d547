#pragma once

#include <string>

class QWidget;

namespace qel {

class Notebook;

enum class SaveDecision { Write, MergeThenWrite, SaveAs, Cancel };

/// Asked before the notebook's own file is written: when the file is gone or holds other bytes
/// than the notebook last read or wrote, the user decides (overwrite, save under another name,
/// or cancel, in a box over owner; for other bytes first of all, and by default, take the other
/// version in and then save). Any other file, and a notebook never loaded or saved, is written
/// without a question.
SaveDecision CheckBeforeSave(QWidget* owner, const Notebook& notebook, const std::string& fileName);

}  // namespace qel
