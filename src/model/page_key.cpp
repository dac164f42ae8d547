/*
 * Inverts a key list into a map from key to index; a repeated key keeps its first index.
 */
#include "model/page_key.h"

namespace qel {

std::unordered_map<PageKey, int> PositionsOf(const std::vector<PageKey>& keys) {
  std::unordered_map<PageKey, int> positions;
  positions.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) positions.emplace(keys[i], static_cast<int>(i));
  return positions;
}

}  // namespace qel
