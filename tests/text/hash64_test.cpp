/*
 * Checks that Hash64 gives fixed digests for fixed input, and that the digest depends on the bytes
 * alone and not on how they are split over calls of Update. HashOf makes one Update on a fresh
 * object, and that result is the reference for the test that feeds the same bytes in pieces.
 */
#include "text/hash64.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

uint64_t HashOf(std::string_view bytes) {
  Hash64 hash;
  hash.Update(bytes);
  return hash.Digest();
}

TEST(Hash64Test, GivesTheKnownValues) {
  EXPECT_EQ(HashOf(""), 0xEF46DB3751D8E999ULL);
  EXPECT_EQ(HashOf("a"), 0xD24EC4F1A98C6E5BULL);
  EXPECT_EQ(HashOf("abc"), 0x44BC2CF5AD770999ULL);
  // Whole stripes of 32 bytes, with and without a tail.
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + (i >> 3));
  EXPECT_EQ(HashOf(bytes.substr(0, 32)), 0x613AB3AEBCA0263CULL);
  EXPECT_EQ(HashOf(bytes.substr(0, 100)), 0xC926DB22D743D033ULL);
  EXPECT_EQ(HashOf(bytes), 0x89765902CC28352AULL);
}

TEST(Hash64Test, PiecesOfAnySizeGiveTheHashOfTheWhole) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + (i >> 3));
  for (size_t length : {0u, 3u, 4u, 8u, 31u, 32u, 33u, 64u, 100u, 1000u}) {
    const std::string_view whole(bytes.data(), length);
    const uint64_t expected = HashOf(whole);
    for (size_t piece : {1u, 5u, 16u, 31u, 32u, 45u}) {
      SCOPED_TRACE(std::to_string(length) + " in pieces of " + std::to_string(piece));
      Hash64 hash;
      // substr shortens the last piece: 100 bytes in pieces of 45 go in as 45, 45 and 10. For
      // length 0 no Update runs, so an untouched object must give the digest of the empty text.
      for (size_t at = 0; at < length; at += piece) hash.Update(whole.substr(at, piece));
      EXPECT_EQ(hash.Digest(), expected);
    }
  }
  EXPECT_NE(HashOf("abc"), HashOf("abd"));
  EXPECT_NE(HashOf(std::string(64, 'x')), HashOf(std::string(65, 'x')));
}

}  // namespace
}  // namespace qel
