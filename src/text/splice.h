#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// One change of a text (CP932 bytes): at offset, the bytes removed were replaced by the bytes
// inserted. Undo keeps changes this way rather than whole texts, so a keystroke in a large page
// costs the bytes it changed.
struct Splice {
  std::size_t offset = 0;
  std::string removed;
  std::string inserted;

  bool operator==(const Splice&) const = default;
  bool Empty() const { return removed == inserted; }
  // Bytes held, for the history's memory bound.
  std::size_t Bytes() const { return removed.size() + inserted.size(); }
};

// What a user's edit of a text was, so that a run of typing or of deleting is undone as one step.
enum class EditKind {
  Typing,    // text typed at the caret, nothing selected, no line break
  Deleting,  // one character deleted by Backspace or Delete, nothing selected
  Other,     // anything else: a line break, a paste, a cut, a drop, a replacement
};

// The splice that takes before to after: their common start and common end are left out.
Splice SpliceBetween(std::string_view before, std::string_view after);

// Applies splice to text. Returns false and leaves text as it was when text does not hold
// splice.removed at splice.offset (the text is not the one the splice was taken on).
bool ApplySplice(std::string& text, const Splice& splice);

// The splice that takes the text back: inserted and removed exchanged.
Splice Inverse(Splice splice);

}  // namespace qel
