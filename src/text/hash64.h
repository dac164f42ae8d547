#pragma once

#include <cstdint>
#include <string_view>

namespace qel {

// A fast 64-bit hash of a byte stream (the XXH64 function, seed 0), fed in pieces of any size as
// the bytes pass, so that telling whether a file changed costs no second pass over it. Not a
// cryptographic hash.
class Hash64 {
 public:
  void Update(std::string_view bytes);
  /// The hash of everything fed so far; feeding may go on afterwards.
  uint64_t Digest() const;

 private:
  uint64_t acc_[4] = {0x60EA27EEADC0B5D6ULL, 0xC2B2AE3D27D4EB4FULL, 0, 0x61C8864E7A143579ULL};
  unsigned char pending_[32] = {};
  size_t pendingSize_ = 0;
  uint64_t total_ = 0;
};

}  // namespace qel
