#pragma once

#include <QString>

namespace qel {

// Reads fontconfig's configuration and its list of installed faces. Qt does it at the first text
// it lays out, in the middle of building the window, and it takes milliseconds; called on a
// worker thread while Qt connects to the display, it is done by then. Safe on any thread, and
// does nothing the second time.
void LoadFontConfiguration();

// Whether a face of `family` is installed: by any of its names, the localized ones too ("ＭＳ
// ゴシック" of a face that fontconfig lists as "MS Gothic"). A name as Qt writes it for one maker,
// "Family [Maker]", is looked up by its family. The answers are kept for the run, as Qt keeps its
// list of faces.
bool IsFontFamilyInstalled(const QString& family);

}  // namespace qel
