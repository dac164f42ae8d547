/*
 * Checks that CTextFile, a buffered reader, gives the same lines, blocks and end state wherever
 * the edges of its buffer fall. A test writes bytes to a temporary directory and opens them with a
 * small or large buffer, so that a CR LF pair, a line or a block is split, partly buffered or read
 * past the buffer. ReadLine and ReadBlock share one read position, and the block tests begin with
 * a ReadLine to leave some of the first fill behind. The last tests cover paths that do not open
 * as files, a failing read and a refused buffer size.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/errors.h"

namespace qel {
namespace {

struct Line {
  std::string text;
  bool endOfFile;
  bool operator==(const Line&) const = default;
};

// Google Test prints the values of a failed comparison through this operator, which it finds
// because it sits in the same namespace as Line.
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << '"' << l.text << '"' << (l.endOfFile ? " EOF" : "");
}

// Pairs each line with EndOfFile as it stands right after that read, so a case can tell a final
// line from one that CR LF ended. A file ending in CR LF yields one more, empty line with the flag
// set.
std::vector<Line> ReadAllLines(const std::string& path, int bufferSize) {
  CTextFile file(path, bufferSize);
  std::vector<Line> lines;
  std::string line;
  while (file.ReadLine(line)) lines.push_back({line, file.EndOfFile()});
  // The failed read that ended the loop must also have emptied the string, and a further read must
  // fail again.
  EXPECT_EQ(line, "");
  EXPECT_FALSE(file.ReadLine(line));
  return lines;
}

class TextFileTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

TEST_F(TextFileTest, OnlyCrLfEndsALineAtEveryBufferSize) {
  struct Case {
    std::string bytes;
    std::vector<Line> lines;
  };
  // A lone CR or LF is data. In "a\rb\r\r\n" the last CR pairs with the LF, so the line keeps the
  // two before it. The case with zero bytes passes its length, 6, because a plain literal would
  // stop at the first zero.
  const std::vector<Case> cases = {
      {"a\nb\r\n", {{"a\nb", false}, {"", true}}},
      {"a\r\nb", {{"a", false}, {"b", true}}},
      {"a\r\nb\r\n", {{"a", false}, {"b", false}, {"", true}}},
      {"", {{"", true}}},
      {"a\rb\r\r\n", {{"a\rb\r", false}, {"", true}}},
      {"\r\n\r\n", {{"", false}, {"", false}, {"", true}}},
      {"ab\r", {{"ab\r", true}}},
      {std::string("a\0b\r\n\0", 6),
       {{std::string("a\0b", 3), false}, {std::string(1, '\0'), true}}},
  };
  for (const auto& c : cases) {
    const std::string path = dir_.Write("f", c.bytes);
    // A buffer of 1 cannot hold CR and LF together, so the pair must be recognised across two
    // fills; 8192 takes these files in one.
    for (int bufferSize : {1, 2, 3, 8192}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + " buffer " + std::to_string(bufferSize));
      EXPECT_EQ(ReadAllLines(path, bufferSize), c.lines);
    }
  }
}

TEST_F(TextFileTest, CrLfSplitByTheBufferBoundary) {
  // With 8191 letters the CR is the last byte of the first fill and the LF the first byte of the
  // second.
  const std::string first(8191, 'x');
  const std::string path = dir_.Write("f", first + "\r\nnext");
  EXPECT_EQ(ReadAllLines(path, 8192), (std::vector<Line>{{first, false}, {"next", true}}));
}

TEST_F(TextFileTest, LineLongerThanTheBuffer) {
  std::string longLine;
  // The line spans three fills. 8192 is no multiple of 26, so a lost or repeated fill would shift
  // the letters and show in the comparison.
  for (int i = 0; i < 20000; ++i) longLine += static_cast<char>('a' + i % 26);
  const std::string path = dir_.Write("f", longLine + "\r\nz");
  EXPECT_EQ(ReadAllLines(path, 8192), (std::vector<Line>{{longLine, false}, {"z", true}}));
}

TEST_F(TextFileTest, BlocksAfterLinesComeBufferedPartlyBufferedOrDirect) {
  std::string body;
  for (int i = 0; i < 300; ++i) body += static_cast<char>('A' + i % 26);
  const std::string path = dir_.Write("f", "hdr\r\n" + body + "tail\r\nlast");
  CTextFile file(path, 16);
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "hdr");
  // Room for the largest block, 200 bytes, and the zero ReadBlock puts after it; the string
  // comparisons below rely on that zero.
  char block[201];
  // The first fill holds 16 bytes: 5 of the line, then 11 of the body.
  EXPECT_EQ(file.ReadBlock(block, 5), 5);
  EXPECT_EQ(std::string(block), body.substr(0, 5));
  EXPECT_EQ(file.ReadBlock(block, 20), 20);  // 6 buffered, 14 from the file
  EXPECT_EQ(std::string(block), body.substr(5, 20));
  EXPECT_EQ(file.ReadBlock(block, 200), 200);  // 16 read ahead by the last block, then the file
  EXPECT_EQ(std::string(block), body.substr(25, 200));
  // 5 + 20 + 200 + 75 = 300 uses up the body exactly, so the next ReadLine must start at "tail".
  EXPECT_EQ(file.ReadBlock(block, 75), 75);
  EXPECT_EQ(std::string(block), body.substr(225));
  EXPECT_FALSE(file.EndOfFile());
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "tail");
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "last");
  EXPECT_TRUE(file.EndOfFile());
}

TEST_F(TextFileTest, BlocksAppendedToAStringMatchBlocksIntoABuffer) {
  std::string body;
  for (int i = 0; i < 300; ++i) body += static_cast<char>('A' + i % 26);
  const std::string path = dir_.Write("f", "hdr\r\n" + body + "\r\nlast");
  for (int bufferSize : {1, 4, 16, 8192}) {
    SCOPED_TRACE(bufferSize);
    // Two readers of the same file advance in step, one through each overload, so that count,
    // bytes and end flag can be compared after every block.
    CTextFile intoBuffer(path, bufferSize);
    CTextFile intoString(path, bufferSize);
    std::string line;
    intoBuffer.ReadLine(line);
    intoString.ReadLine(line);
    std::string text = "kept";
    // The first five counts add up to the 300 bytes of the body. Then 2 takes the CR LF as plain
    // data, 1000 gets just the 4 bytes of "last", and 3 gets nothing.
    for (int count : {0, 5, 20, 200, 75, 0, 2, 1000, 3}) {
      SCOPED_TRACE(count);
      std::vector<char> block(count + 1);
      const int got = intoBuffer.ReadBlock(block.data(), count);
      // The string overload appends, so the new block starts at the old size and "kept" has to
      // survive.
      const size_t before = text.size();
      EXPECT_EQ(intoString.ReadBlock(text, count), got);
      EXPECT_EQ(text.substr(before), std::string(block.data(), got));
      EXPECT_EQ(intoString.EndOfFile(), intoBuffer.EndOfFile());
    }
    EXPECT_EQ(text, "kept" + body + "\r\nlast");
  }
}

TEST_F(TextFileTest, BlockLongerThanTheRestDeliversTheRest) {
  for (int bufferSize : {4, 8192}) {
    SCOPED_TRACE(bufferSize);
    CTextFile file(dir_.Write("f", "ab\r\nHello"), bufferSize);
    std::string line;
    file.ReadLine(line);
    char block[11];
    // The filler shows that the terminating zero is written right behind the 5 bytes delivered,
    // not after the 10 asked for.
    std::fill(std::begin(block), std::end(block), '#');
    // Deliverable tells how much a block of that size would get without consuming it: the read
    // that follows still gets all 5 bytes.
    EXPECT_EQ(file.Deliverable(10), 5);
    EXPECT_EQ(file.ReadBlock(block, 10), 5);
    EXPECT_STREQ(block, "Hello");
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_EQ(file.ReadBlock(block, 10), 0);
    EXPECT_STREQ(block, "");
    EXPECT_FALSE(file.ReadLine(line));
  }
}

TEST_F(TextFileTest, BlockEndingAtTheEndOfAFullFill) {
  // Served from the buffer: the fill was full, so the end shows only on the next ReadLine.
  const std::string path = dir_.Write("f", "ab\r\n" + std::string(12, 'x'));
  CTextFile buffered(path, 16);
  std::string line;
  buffered.ReadLine(line);
  char block[13];
  EXPECT_EQ(buffered.ReadBlock(block, 12), 12);
  EXPECT_FALSE(buffered.EndOfFile());
  // The file ends in no CR LF, yet one more empty line is delivered, because the reader did not
  // know it was at the end.
  EXPECT_TRUE(buffered.ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(buffered.EndOfFile());

  // Read from the file directly: reaching its size sets the end at once.
  CTextFile direct(path, 4);
  direct.ReadLine(line);
  EXPECT_EQ(direct.ReadBlock(block, 12), 12);
  EXPECT_TRUE(direct.EndOfFile());
}

TEST_F(TextFileTest, ReaderOnAFileThatCannotBeOpenedIsAtItsEnd) {
  // A FIFO without a writer would block the open; /dev/zero would never end.
  ASSERT_EQ(::mkfifo(dir_.File("fifo").c_str(), 0600), 0);
  // None of these may make the constructor throw or hang; the reader then behaves like one that
  // has nothing left.
  for (const std::string& path :
       {dir_.File("missing"), dir_.path(), dir_.File("fifo"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    CTextFile file(path, 8192);
    EXPECT_TRUE(file.EndOfFile());
    std::string line = "old";
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ(line, "");
    char block[4] = "xyz";
    EXPECT_EQ(file.ReadBlock(block, 3), 0);
    EXPECT_STREQ(block, "");
    EXPECT_EQ(file.Deliverable(3), 0);
  }
}

TEST_F(TextFileTest, ReadOnlyFileOpens) {
  const std::string path = dir_.Write("f", "a");
  ::chmod(path.c_str(), 0444);
  CTextFile file(path, 8192);
  EXPECT_FALSE(file.EndOfFile());
}

TEST_F(TextFileTest, ReadErrorRaisesInOutError) {
  // Reading this file at offset 0 fails with EIO: address 0 is never mapped.
  CTextFile file("/proc/self/mem", 8192);
  // Shows that the open succeeded. A reader that failed to open would return false below instead
  // of throwing.
  ASSERT_FALSE(file.EndOfFile());
  std::string line;
  EXPECT_THROW(file.ReadLine(line), InOutError);
  // A fresh reader, so that ReadBlock meets the failing first read itself.
  CTextFile blocks("/proc/self/mem", 8192);
  char block[11];
  EXPECT_THROW(blocks.ReadBlock(block, 10), InOutError);
}

TEST_F(TextFileTest, BufferSizeBelowOneIsRefused) {
  EXPECT_THROW(CTextFile(dir_.Write("f", "a"), 0), std::invalid_argument);
}

}  // namespace
}  // namespace qel
