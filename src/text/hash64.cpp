/*
 * Feeds bytes through a 64-bit hash piece by piece. Update runs whole 32-byte stripes through four
 * lanes and holds back the 0 to 31 bytes left over, so the way the input is cut does not change
 * the result. Digest works on locals only: it joins the lanes, then mixes in the total length and
 * the held-back tail.
 */
#include "text/hash64.h"

#include <bit>
#include <cstring>

namespace qel {

namespace {

constexpr uint64_t kPrime1 = 11400714785074694791ULL;
constexpr uint64_t kPrime2 = 14029467366897019727ULL;
constexpr uint64_t kPrime3 = 1609587929392839161ULL;
constexpr uint64_t kPrime4 = 9650029242287828579ULL;
constexpr uint64_t kPrime5 = 2870177450012600261ULL;

uint64_t Read64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  // Words are taken as little-endian, so that every machine gets the same hash.
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

uint32_t Read32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

uint64_t Round(uint64_t acc, uint64_t input) {
  acc += input * kPrime2;
  acc = std::rotl(acc, 31);
  return acc * kPrime1;
}

uint64_t Merge(uint64_t hash, uint64_t acc) {
  hash ^= Round(0, acc);
  return hash * kPrime1 + kPrime4;
}

// Stripes from p on while at least 32 bytes are left; gives where it stopped. The lanes are
// locals: stored to the member after every stripe, they could alias the bytes read (a char
// pointer may point anywhere), and the loop would wait on memory.
const unsigned char* Stripes(uint64_t (&acc)[4], const unsigned char* p, const unsigned char* end) {
  uint64_t a0 = acc[0], a1 = acc[1], a2 = acc[2], a3 = acc[3];
  for (; end - p >= 32; p += 32) {
    a0 = Round(a0, Read64(p));
    a1 = Round(a1, Read64(p + 8));
    a2 = Round(a2, Read64(p + 16));
    a3 = Round(a3, Read64(p + 24));
  }
  acc[0] = a0;
  acc[1] = a1;
  acc[2] = a2;
  acc[3] = a3;
  return p;
}

}  // namespace

void Hash64::Update(std::string_view bytes) {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  total_ += size;
  if (pendingSize_ > 0) {
    // With 20 bytes pending and 50 given, 12 complete the stripe, 32 go straight through Stripes
    // below and 6 become the new pending bytes.
    const size_t take = std::min(size, sizeof pending_ - pendingSize_);
    std::memcpy(pending_ + pendingSize_, p, take);
    pendingSize_ += take;
    p += take;
    size -= take;
    // The input is used up here; going on would hash a stripe that is only partly filled.
    if (pendingSize_ < sizeof pending_) return;
    Stripes(acc_, pending_, pending_ + sizeof pending_);
    pendingSize_ = 0;
  }
  const unsigned char* end = p + size;
  p = Stripes(acc_, p, end);
  size = static_cast<size_t>(end - p);
  std::memcpy(pending_, p, size);
  pendingSize_ = size;
}

uint64_t Hash64::Digest() const {
  uint64_t h;
  // The total decides, not pendingSize_: after exactly 32 bytes nothing is pending, yet the lanes
  // hold data.
  if (total_ >= 32) {
    h = std::rotl(acc_[0], 1) + std::rotl(acc_[1], 7) + std::rotl(acc_[2], 12) +
        std::rotl(acc_[3], 18);
    for (uint64_t acc : acc_) h = Merge(h, acc);
  } else {
    h = kPrime5;
  }
  h += total_;
  const unsigned char* p = pending_;
  size_t size = pendingSize_;
  // A tail of 31 bytes goes in as three 8-byte words, one 4-byte word and three single bytes.
  for (; size >= 8; p += 8, size -= 8) {
    h ^= Round(0, Read64(p));
    h = std::rotl(h, 27) * kPrime1 + kPrime4;
  }
  if (size >= 4) {
    h ^= static_cast<uint64_t>(Read32(p)) * kPrime1;
    h = std::rotl(h, 23) * kPrime2 + kPrime3;
    p += 4;
    size -= 4;
  }
  for (; size > 0; ++p, --size) {
    h ^= *p * kPrime5;
    h = std::rotl(h, 11) * kPrime1;
  }
  // Multiplication carries bits only upward; the right shifts bring the high bits back down.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

}  // namespace qel
