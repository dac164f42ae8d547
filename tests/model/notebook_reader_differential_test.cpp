// The notebook reader against the reader as it was when it filled 8 KB at a time and cut the
// header fields off the line one after the other: the same pages, IDs, warnings, codes, errors
// and file identity for the fixtures and for random, damaged notebooks.

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/header_field.h"
#include "model/notebook_reader.h"
#include "model/notebook_test_support.h"
#include "text/errors.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"
#include "text/text_file.h"

namespace qel {
namespace {

// What one way of reading made of a file. The defaulted comparison covers all the fields, so a
// field added here is compared too and has to be filled by the three functions that build an
// Outcome, or be evened out in ExpectSameOutcomes.
struct Outcome {
  int code = 0;
  std::string error;  // what an exception said, after its kind
  std::vector<Page> pages;
  std::vector<int32_t> ids;  // the list's IDs after the load, in its order
  std::vector<std::string> warnings;
  int64_t size = 0;
  uint64_t hash = 0;
  bool operator==(const Outcome&) const = default;
};

// Used by gtest when a comparison fails. PrintToString quotes and escapes the strings, so that
// control bytes in them stay visible.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "code " << o.code << " error " << testing::PrintToString(o.error) << " size " << o.size
     << " hash " << o.hash << " pages " << o.pages.size() << " warnings "
     << testing::PrintToString(o.warnings) << "\n";
  for (const Page& p : o.pages) os << "  " << p << "\n";
  return os;
}

// Runs body and turns the three expected exceptions into text. The kind goes in front, so that two
// kinds with the same message still differ. Whatever body stored in out before the throw stays
// there; other exceptions pass through and fail the test.
template <typename Body>
void Catching(Outcome& out, Body body) {
  try {
    body();
  } catch (const ConvertError& e) {
    out.error = std::string("ConvertError ") + e.what();
  } catch (const InOutError& e) {
    out.error = std::string("InOutError ") + e.what();
  } catch (const std::bad_alloc&) {
    out.error = "bad_alloc";
  }
}

// Works on a copy, since SplitHead cuts the field off the string it is given and the caller still
// needs the whole line.
bool IsHeader(const std::string& line) {
  std::string rest = line;
  std::string field;
  SplitHead(rest, "@", field);
  return field == "$Title";
}

// The reader before: CTextFile with 8 KB, SplitHead for every field.
Outcome ReferenceLoad(const std::string& path) {
  Outcome out;
  Catching(out, [&] {
    CTextFile file(path, 8192);
    // A path that cannot be read as a file, such as a missing one, is at its end from the start.
    if (file.EndOfFile()) {
      out.code = 1;
      return;
    }
    std::string line;
    std::string field;
    file.ReadLine(line);
    SplitHead(line, "@", field);
    out.code = field == "QEL" ? 0 : 2;
    SplitHead(line, "@", field);
    // Checked after the signature and overwriting its result: "XYZ@011" gives 3, not 2.
    if (field != "010") out.code = 3;
    if (out.code != 0) return;
    bool ended = false;
    // Keeps one line of lookahead in line, or sets ended. The code below relies on line being
    // unread text whenever ended is false.
    auto readAhead = [&] {
      if (file.EndOfFile()) {
        ended = true;
        return;
      }
      file.ReadLine(line);
      // The empty rest behind the last CR LF is no line; taken as one, it would make an intact
      // file end in a stray line. An empty line with its own CR LF does count.
      if (line.empty() && file.EndOfFile()) ended = true;
    };
    std::vector<Page> pages;
    std::vector<int32_t> fileIds;
    // Counted from 1, as the warning prints it; 0 means that no page was cut short.
    size_t shortPage = 0;
    int64_t missing = 0;
    // Counts runs of consecutive stray lines, not the lines: three in a row are one run.
    int runs = 0;
    size_t firstStrayPage = 0;
    // Entered with a stray line in line, so it takes that one before testing the next. It stops at
    // a header, which stays in line for the main loop, or at the end of the file. CR LF is put
    // back after each line, so a last line "xyz" without one ends up as "xyz\r\n".
    auto readStray = [&](std::string& text, size_t pageNumber) {
      for (;;) {
        text += line;
        text += "\r\n";
        readAhead();
        if (ended || IsHeader(line)) break;
      }
      if (runs++ == 0) firstStrayPage = pageNumber;
    };
    readAhead();
    const bool strayFirst = !ended && !IsHeader(line);
    // Lines before the first header become a page of their own. Its ID stays 0 until the IDs of
    // the whole file are known.
    if (strayFirst) {
      pages.push_back({0, "", ""});
      readStray(pages.back().text, 1);
    }
    while (!ended) {
      std::string idField;
      std::string title;
      std::string lengthField;
      // The order of the cuts is the order of the fields: "$Title", ID, title, length. What
      // remains in line, such as a further "@x", is dropped by the next readAhead.
      SplitHead(line, "@", field);
      SplitHead(line, "@", idField);
      SplitHead(line, "@", title);
      SplitHead(line, "@", lengthField);
      // The ID is converted before the length, so in a header with both damaged the error names
      // the ID.
      Page page{HeaderFieldToInt(idField), title, ""};
      const int32_t length = HeaderFieldToLength(lengthField);
      fileIds.push_back(page.id);
      // The count read is compared with the length in the header, not with the amount asked for. A
      // header saying 100 before a rest of "abc" gives missing = 100 - 3 = 97.
      if (file.ReadBlock(page.text, file.Deliverable(length)) < length) {
        // The page is not in the vector yet, hence the + 1.
        shortPage = pages.size() + 1;
        missing = length - static_cast<int64_t>(page.text.size());
      }
      pages.push_back(page);
      readAhead();
      // Here the page has been added, so pages.size() is its number, and the stray lines go to the
      // end of its text.
      if (!ended && !IsHeader(line)) readStray(pages.back().text, pages.size());
    }
    IDList ids;
    ids.Assign(fileIds);
    // Only after Assign can NewID avoid the file's IDs: with 1 and 2 in the file the stray page
    // gets 3.
    if (strayFirst) pages.front().id = ids.NewID();
    if (pages.empty()) pages.push_back({ids.NewID(), "", ""});
    // Copied after the calls of NewID, so that the ID of a page made here is included.
    for (int i = 0; i < ids.Count(); ++i) out.ids.push_back(ids[i]);
    // One warning covers all the runs and names the page of the first. It comes before the one for
    // a short page, and the comparison of warnings depends on that order.
    if (runs > 0) {
      out.warnings.push_back(QEL_SJIS("ファイルが不正") + "\r\n" + path + "\r\n" +
                             std::to_string(firstStrayPage) + QEL_SJIS("ページ") + "\r\n" +
                             QEL_SJIS("ページ外の行 ") + std::to_string(runs) + QEL_SJIS(" か所"));
    }
    if (shortPage > 0) {
      out.warnings.push_back(QEL_SJIS("ファイルが不正") + "\r\n" + path + "\r\n" +
                             std::to_string(shortPage) + QEL_SJIS("ページ") + "\r\n" +
                             QEL_SJIS("ページの途中でファイルが終わっています (") +
                             std::to_string(missing) + QEL_SJIS(" バイト不足)"));
    }
    // Handed over only at the end: an exception on the way leaves out without pages, as a failed
    // load does.
    out.pages = std::move(pages);
    out.size = file.BytesRead();
    out.hash = file.Hash();
  });
  return out;
}

Outcome Load(const std::string& path) {
  Outcome out;
  CardList list;
  RecordingSink sink;
  list.SetMessageSink(&sink);
  Catching(out, [&] {
    out.code = list.LoadFromFile(path);
    // For a refused file only the code is compared; the rest stays at its defaults, as in the
    // reference.
    if (out.code != 0) return;
    out.pages = Pages(list);
    for (int i = 0; i < list.IDs.Count(); ++i) out.ids.push_back(list.IDs[i]);
    out.warnings = sink.messages;
    out.size = list.Identity.size;
    out.hash = list.Identity.hash;
  });
  return out;
}

// Page by page, as a search reads; the IDs are left out (the reader gives no list), and so are
// the pages delivered before an error.
Outcome ReadPageByPage(const std::string& path) {
  Outcome out;
  RecordingSink sink;
  Catching(out, [&] {
    NotebookReader reader(path, &sink);
    out.code = reader.Result();
    if (out.code != 0) return;
    for (CardData page; reader.Next(page);) out.pages.push_back({page.ID, page.Title, page.Text});
    // Asked for after the loop, when the reader has seen all the IDs of the file.
    if (reader.StrayPageFirst()) out.pages.front().id = reader.FreshId();
    reader.WarnOfDamage();
    out.warnings = sink.messages;
    // Taken after the last page, so that size and hash cover the whole file.
    out.size = reader.File().BytesRead();
    out.hash = reader.File().Hash();
  });
  if (!out.error.empty()) out.pages.clear();
  return out;
}

// Gives whether the file loaded.
bool ExpectSameOutcomes(const std::string& path) {
  const Outcome expected = ReferenceLoad(path);
  EXPECT_EQ(Load(path), expected);
  Outcome pageByPage = ReadPageByPage(path);
  Outcome withoutIds = expected;
  withoutIds.ids.clear();
  if (expected.code == 0 && expected.error.empty() && pageByPage.pages.empty()) {
    // A file without pages: the load makes one, the reader gives none.
    withoutIds.pages.clear();
  }
  EXPECT_EQ(pageByPage, withoutIds);
  // Judged by the reference alone, so the count of loaded files does not depend on the reader
  // under test.
  return expected.code == 0 && expected.error.empty();
}

// Pieces of text: the bytes that a reader treats specially, lead bytes whose trail byte is "@",
// lead bytes at the end of a line, NUL, and lines that look like headers.
std::string RandomBytes(std::mt19937& random, size_t size) {
  // NUL needs the constructor with a count; as a plain literal the piece would be empty. Many
  // pieces damage their neighbours once joined: a lone lead byte before "@" turns that "@" into
  // its trail byte.
  static const std::vector<std::string> kPieces = {"a",
                                                   "Z",
                                                   " ",
                                                   "@",
                                                   "\r\n",
                                                   "\r",
                                                   "\n",
                                                   "\x81\x40",
                                                   "\x89",
                                                   "\x89\x40",
                                                   "\x81",
                                                   std::string(1, '\0'),
                                                   "$",
                                                   "7",
                                                   "$Title",
                                                   "$Title@3@x@2\r\n",
                                                   QEL_SJIS("日本語のテキスト"),
                                                   "\x81\r\n",
                                                   "-",
                                                   "$Title@",
                                                   "\xFC",
                                                   "\xE0@"};
  // Whole pieces are appended, so the result can be somewhat longer than size. Callers take the
  // length from the string itself.
  std::string bytes;
  while (bytes.size() < size) bytes += kPieces[random() % kPieces.size()];
  return bytes;
}

// Six of 120 draws write the number in an unusual way, about one field in 20. Some of these forms
// are accepted and some raise an error. The hex form keeps only the low four bits: 31 becomes
// "$F", which reads as 15, so a length written this way is mostly too small.
std::string RandomField(std::mt19937& random, long long value) {
  switch (random() % 120) {
    case 0:
      return "";
    case 1:
      return "x" + std::to_string(value);
    case 2:
      return " +" + std::to_string(value);
    case 3:
      return "$" + std::string(1, "0123456789ABCDEF"[value & 15]);
    case 4:
      return std::to_string(value) + " ";
    case 5:
      return "-" + std::to_string(value);
    default:
      return std::to_string(value);
  }
}

std::string RandomNotebook(std::mt19937& random, bool large) {
  static const char* const kSignatures[] = {"QEL@010", "QEL@010@more", "QEL@011", "qel@010", ""};
  std::string file =
      random() % 12 == 0 ? kSignatures[random() % std::size(kSignatures)] : std::string("QEL@010");
  file += "\r\n";
  if (random() % 10 == 0) file += RandomBytes(random, random() % 40) + "\r\n";
  const int pages = static_cast<int>(random() % (large ? 40 : 12));
  for (int i = 0; i < pages; ++i) {
    size_t textSize = random() % 3000;
    // Texts of 100000 to 499999 bytes, far more than the reference's buffer of 8192 holds.
    if (large && random() % 4 == 0) textSize = 100000 + random() % 400000;
    std::string text = RandomBytes(random, textSize);
    long long length = static_cast<long long>(text.size());
    // One length in 16 is shifted by -10 to +10. Too small, it leaves stray text behind the page;
    // too large, it swallows the start of the next header or runs past the end.
    if (random() % 16 == 0) length += static_cast<long long>(random() % 21) - 10;
    if (length < 0) length = 0;
    std::string title = random() % 3 == 0 ? "" : RandomBytes(random, random() % 6);
    // Seven titles in eight lose "@" and LF, so that the header keeps its fields. The others may
    // shift the fields or break the line. Erasing "@" also takes trail bytes, leaving lead bytes
    // alone.
    if (random() % 8 != 0) {
      std::erase(title, '@');
      std::erase(title, '\n');
    }
    // IDs run from -5 to 54, a range narrow enough to give duplicates.
    const long long id = static_cast<long long>(random() % 60) - 5;
    file += "$Title@" + RandomField(random, id) + "@" + title + "@" + RandomField(random, length);
    if (random() % 10 == 0) file += "@tail";
    file += "\r\n" + text;
    if (random() % 10 == 0) file += RandomBytes(random, random() % 30) + "\r\n";
  }
  // Damage: cuts, bytes overwritten, stray lines and holes.
  const int damages = random() % 2 == 0 ? 0 : 1 + static_cast<int>(random() % 3);
  // Stops once a cut at position 0 has emptied the file, since the position is drawn modulo its
  // size.
  for (int d = 0; d < damages && !file.empty(); ++d) {
    const size_t at = random() % file.size();
    switch (random() % 4) {
      case 0:
        file.resize(at);
        break;
      case 1:
        file[at] = "@\r\n0$\x81"[random() % 6];
        break;
      case 2:
        file.insert(at, "stray\r\n");
        break;
      default:
        file.erase(at, random() % 64);
        break;
    }
  }
  return file;
}

TEST(NotebookReaderDifferentialTest, FixturesGiveWhatTheEarlierReaderGave) {
  // Takes whatever lies in the folder, so a new fixture is compared without a change here.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QEL_TEST_DATA_DIR) + "/model")) {
    SCOPED_TRACE(entry.path().filename().string());
    ExpectSameOutcomes(entry.path().string());
  }
  test::TempDir dir;
  // Paths that are no ordinary notebook: a missing file, a folder, a device without end, and a
  // file that opens but fails when read.
  for (const std::string& special : {dir.File("missing.qel"), dir.path(), std::string("/dev/zero"),
                                     std::string("/proc/self/mem")}) {
    SCOPED_TRACE(special);
    ExpectSameOutcomes(special);
  }
}

TEST(NotebookReaderDifferentialTest, RandomAndDamagedNotebooksGiveWhatTheEarlierReaderGave) {
  test::TempDir dir;
  // The fixed seed brings a failing notebook back on the next run.
  std::mt19937 random(15);
  int loaded = 0;
  for (int i = 0; i < 400; ++i) {
    const bool large = i % 20 == 0;
    const std::string bytes = RandomNotebook(random, large);
    SCOPED_TRACE("notebook " + std::to_string(i) + ", " + std::to_string(bytes.size()) + " bytes");
    const std::string path = dir.Write("n.qel", bytes);
    loaded += ExpectSameOutcomes(path);
    // Stops at the first difference, whose trace gives the number and size of the notebook.
    if (HasFailure()) break;
  }
  // Damage enough to reach the error paths, not so much that few files get past their first page.
  EXPECT_GT(loaded, 100);
  EXPECT_LT(loaded, 350);
}

// Sizes around the fills of both readers, where a CR LF or a text may fall across two.
TEST(NotebookReaderDifferentialTest, FilesAroundFillBoundariesGiveWhatTheEarlierReaderGave) {
  test::TempDir dir;
  for (size_t boundary : {size_t{8192}, size_t{256} << 10, size_t{512} << 10}) {
    for (int shift = -3; shift <= 3; ++shift) {
      const std::string head = "QEL@010\r\n$Title@1@T@";
      // The size of the whole file, from three bytes below the boundary to three above it.
      const size_t total = boundary + shift;
      std::string bytes;
      for (size_t digits = 1; digits < 8; ++digits) {
        // The length field is part of the file, so the number of its digits has to agree with the
        // text size it states. For 8192: 8192 - 20 - 2 - 4 = 8166, which has four digits, so the
        // loop stops at digits = 4.
        const size_t text = total - head.size() - 2 - digits;
        if (std::to_string(text).size() == digits) {
          bytes = head + std::to_string(text) + "\r\n" + std::string(text - 2, 'x') + "\r\n";
          break;
        }
      }
      SCOPED_TRACE(bytes.size());
      ExpectSameOutcomes(dir.Write("n.qel", bytes));
      // Puts a header where the first file ended: with shift -3 its "$Ti" lies before the boundary
      // and the rest after it. The last CR LF is a stray empty line.
      bytes += "$Title@2@U@2\r\n\r\n\r\n";
      ExpectSameOutcomes(dir.Write("n.qel", bytes));
    }
  }
}

}  // namespace
}  // namespace qel
