#pragma once

#include <string>
#include <vector>

#include "support/notebook_bytes.h"
#include "support/temp_dir.h"

namespace qel::test {

// A folder of notebooks with known links. a.qel is the one opened; B.QEL and c.qel link into it,
// bad.qel is no notebook, file.txt a file that a link names. Into page 2 of a.qel lead exactly four
// links of a.qel (from pages 1, 1, 2 and 4; pages 1 and 4 are the other pages), one of B.QEL and
// one of c.qel. Exactly seven links of a.qel are broken or retargeted, all on page 1 (see
// kBrokenLines): the last names a file missing from the folder; the URL beside it is not checked.
inline const std::vector<PageSpec> kLinkedA = {
    {1, "Contents",
     "Target\t<A.QEL*2>\r\n"
     "Old title\t<*3>\r\n"
     "<*2> again\r\n"
     "<*9>\r\n"
     "Seven\t<B.QEL*7>\r\n"
     "Eight\t<B.QEL*7>\r\n"
     "<MISSING.QEL*1>\r\n"
     "<B.QEL*99>\r\n"
     "<BAD.QEL*1>\r\n"
     "<file.txt> <*>\r\n"
     "<sub/memo.txt> <https://example.org/>\r\n"},
    {2, "Target", "self <*2>\r\n"},
    {3, "Renamed", "to contents <*1>\r\n"},
    {4, "Other", "back: Target\t<*2>\r\n"},
};
inline const std::vector<PageSpec> kLinkedB = {{7, "Seven", "<A.QEL*2> and <*2>\r\n"},
                                               {8, "Eight", "<a.qel*3>\r\n"}};
inline const std::vector<PageSpec> kLinkedC = {{1, "C one", "<A.QEL*2>\r\n<B.QEL*2>\r\n"}};

// The lines of the links to page 2, in the order listed: a.qel's, then B.QEL's and c.qel's.
inline const std::vector<std::string> kLinesToTarget = {"Target\t<A.QEL*2>",  "<*2> again",
                                                        "self <*2>",          "back: Target\t<*2>",
                                                        "<A.QEL*2> and <*2>", "<A.QEL*2>"};

// The broken and retargeted links of a.qel, in text order: line and reason.
inline const std::vector<std::string> kBrokenLines = {"Old title\t<*3>",
                                                      "<*9>",
                                                      "Eight\t<B.QEL*7>",
                                                      "<MISSING.QEL*1>",
                                                      "<B.QEL*99>",
                                                      "<BAD.QEL*1>",
                                                      "<sub/memo.txt> <https://example.org/>"};

// Writes the five files into dir; returns the name of a.qel.
inline std::string WriteLinkedFolder(const TempDir& dir) {
  WriteFile(dir.File("a.qel"), NotebookBytes(kLinkedA));
  WriteFile(dir.File("B.QEL"), NotebookBytes(kLinkedB));
  WriteFile(dir.File("c.qel"), NotebookBytes(kLinkedC));
  WriteFile(dir.File("bad.qel"), "not a notebook\r\n");
  WriteFile(dir.File("file.txt"), "a file\n");
  return dir.File("a.qel");
}

}  // namespace qel::test
