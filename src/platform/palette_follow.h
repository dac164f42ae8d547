#pragma once

#include <QColor>

class QWidget;

namespace qel {

// Draws the selection of a text control with the focus elsewhere as with the focus, so that it
// stays visible; after the desktop's palette changes too.
void KeepSelectionShown(QWidget& control);

// The colour for links on a text control: the palette's link colour, made lighter or darker
// where it would stand out from the background by less than 4.5:1.
QColor ReadableLinkColour(const QWidget& control);

}  // namespace qel
