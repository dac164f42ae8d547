#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// A list of byte strings held in one buffer: a million of them cost two allocations instead of a
// million, to make and to free.
class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Throws std::out_of_range outside 0 .. size() - 1.
  std::string_view at(std::size_t i) const;
  std::string_view operator[](std::size_t i) const { return at(i); }
  std::vector<std::string> Strings() const;
  // The same texts in the same order.
  bool operator==(const TextList& other) const;

  void clear();
  void reserve(std::size_t count, std::size_t bytes);
  void push_back(std::string_view text);
  // Appends the texts of other at positions order[0], order[1] ..., or all of them in their order
  // when order is empty: one copy of the bytes however many texts there are.
  void Append(const TextList& other, const std::vector<int>& order);
  // Exchanges entries a and b; throws std::out_of_range when either is outside the list.
  void Exchange(std::size_t a, std::size_t b);

 private:
  struct Entry {
    std::size_t offset;
    std::size_t length;
  };
  std::string bytes_;
  std::vector<Entry> entries_;
};

}  // namespace qel
