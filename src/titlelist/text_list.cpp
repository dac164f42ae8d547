/*
 * Keeps many strings as one run of bytes plus an offset and length for each. Reading goes through
 * at(), which cuts a view out of the run, so a view lasts only until the bytes next change.
 */
#include "titlelist/text_list.h"

#include <utility>

namespace qel {

TextList::TextList(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

std::string_view TextList::at(std::size_t i) const {
  const Entry& e = entries_.at(i);
  return std::string_view(bytes_).substr(e.offset, e.length);
}

std::vector<std::string> TextList::Strings() const {
  std::vector<std::string> strings;
  strings.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) strings.emplace_back(at(i));
  return strings;
}

bool TextList::operator==(const TextList& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    // Texts are compared, not offsets, since equal lists may hold their bytes in different orders.
    if (at(i) != other.at(i)) return false;
  }
  return true;
}

void TextList::clear() {
  bytes_.clear();
  entries_.clear();
}

void TextList::reserve(std::size_t count, std::size_t bytes) {
  entries_.reserve(count);
  bytes_.reserve(bytes);
}

void TextList::push_back(std::string_view text) {
  // The offset is the buffer's size before the bytes go in.
  entries_.push_back({bytes_.size(), text.size()});
  bytes_ += text;
}

void TextList::Append(const TextList& other, const std::vector<int>& order) {
  // With 10 bytes already here, an entry at offset 4 of other lands at 14.
  const std::size_t shift = bytes_.size();
  bytes_ += other.bytes_;
  const std::size_t count = order.empty() ? other.size() : order.size();
  entries_.reserve(entries_.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = other.entries_.at(order.empty() ? i : static_cast<std::size_t>(order[i]));
    entries_.push_back({e.offset + shift, e.length});
  }
}

// The bytes stay where they are.
void TextList::Exchange(std::size_t a, std::size_t b) { std::swap(entries_.at(a), entries_.at(b)); }

}  // namespace qel
