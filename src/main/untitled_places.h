#pragma once

#include <string>

namespace qel {

class TfrmMain;

// Places and bookmarks recorded in a notebook never saved hold an empty file name, which a jump
// takes for whatever notebook is open then: they must follow that notebook or go with it.

/// Gives the places and bookmarks with an empty file name the name the notebook was saved under.
void NameUntitledPlaces(TfrmMain& form, const std::string& fileName);

/// Removes the places and bookmarks with an empty file name, bookmark items included, when the
/// untitled notebook is replaced without being saved. The items left are renumbered.
void ForgetUntitledPlaces(TfrmMain& form);

}  // namespace qel
