#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qel {

// A page's ID with the number of pages before it that have the same ID: a notebook file may hold
// an ID twice, and the n-th page of an ID in one page list is the n-th in another.
using PageKey = uint64_t;

// The keys of count pages whose IDs idAt(i) gives, in their order.
template <typename IdAt>
std::vector<PageKey> PageKeys(int count, const IdAt& idAt) {
  std::vector<PageKey> keys;
  keys.reserve(static_cast<std::size_t>(count));
  std::unordered_map<int32_t, uint32_t> seen;
  for (int i = 0; i < count; ++i) {
    const int32_t id = idAt(i);
    keys.push_back(static_cast<PageKey>(static_cast<uint32_t>(id)) << 32 | seen[id]++);
  }
  return keys;
}

// Where each key stands in keys.
std::unordered_map<PageKey, int> PositionsOf(const std::vector<PageKey>& keys);

}  // namespace qel
