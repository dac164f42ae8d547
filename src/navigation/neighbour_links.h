#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "model/file_identity.h"

namespace qel {

// The links into a notebook from the other notebooks of its folder. Each neighbour is read again
// only when its file changed since it was last read, so asking again in a folder of many
// notebooks costs a look at each file, not a read.
class NeighbourLinks {
 public:
  /// How many pages of the other notebooks beside the notebook named notebook (CP932) hold a link
  /// to its page id, as following the link decides where it leads. Files that cannot be read
  /// count no links.
  int PagesLinkingTo(const std::string& notebook, int32_t id);

 private:
  struct Neighbour {
    FileIdentity identity;
    std::string target;                        // the notebook the counts are for
    std::unordered_map<int32_t, int> linking;  // by target ID: how many pages link to it
  };
  void Refresh(const std::string& name, const std::string& notebook, Neighbour& neighbour);

  std::map<std::string, Neighbour> neighbours_;
};

}  // namespace qel
