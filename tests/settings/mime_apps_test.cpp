/*
 * Tests the two text functions behind mimeapps.list: SetDefaultApplication puts an application
 * first for a type, and RemoveDefaultApplication takes it out again. Both take the whole file as a
 * string and return the new text, so no file is touched. What they share is restraint: other
 * groups, comments, spacing and line ends must come through unchanged. The removal tests feed the
 * output of the first function into the second to show that they are inverses, apart from a few
 * stated leftovers.
 */
#include "settings/mime_apps.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// Every case uses this type and this application, so the expected texts spell both out.
constexpr char Type[] = "application/x-qel";
constexpr char Id[] = "qel_auto_file.desktop";

struct SetCase {
  const char* name;
  std::string before;
  std::string after;
};

TEST(SetDefaultApplication, ChangesOnlyTheLineOfTheType) {
  // The place in the list matters, as the first application is the preferred one. Given
  // "a.desktop;qel_auto_file.desktop;", the result is "qel_auto_file.desktop;a.desktop;": ours
  // moves to the front and is not listed twice. A missing group is added at the end after a blank
  // line, and an added line takes over the CR LF of its neighbours.
  const SetCase cases[] = {
      {"empty file", "", "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;\n"},
      {"other groups only", "[Added Associations]\ntext/plain=gedit.desktop;\n",
       "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
       "application/x-qel=qel_auto_file.desktop;\n"},
      {"no final line end", "[Added Associations]\ntext/plain=a.desktop;",
       "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n"
       "application/x-qel=qel_auto_file.desktop;\n"},
      {"added to the group, before the blank line",
       "# mine\n[Default Applications]\ntext/html = firefox.desktop;\n\n[Removed Associations]\n"
       "image/png=gimp.desktop;\n",
       "# mine\n[Default Applications]\ntext/html = firefox.desktop;\n"
       "application/x-qel=qel_auto_file.desktop;\n\n[Removed Associations]\n"
       "image/png=gimp.desktop;\n"},
      {"group last, no final line end", "[Default Applications]\ntext/html=f.desktop;",
       "[Default Applications]\ntext/html=f.desktop;\napplication/x-qel=qel_auto_file.desktop;\n"},
      {"another application stays behind",
       "[Default Applications]\napplication/x-qel=other.desktop;\ntext/x-c=vim.desktop\n",
       "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;other.desktop;\n"
       "text/x-c=vim.desktop\n"},
      {"already first",
       "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;a.desktop;\n",
       "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;a.desktop;\n"},
      {"moved to the front",
       "[Default Applications]\napplication/x-qel=a.desktop;qel_auto_file.desktop;\n",
       "[Default Applications]\napplication/x-qel=qel_auto_file.desktop;a.desktop;\n"},
      {"CR LF kept", "[Default Applications]\r\ntext/html=f.desktop;\r\n",
       "[Default "
       "Applications]\r\ntext/html=f.desktop;\r\napplication/x-qel=qel_auto_file.desktop;\r\n"},
      {"same type in another group untouched",
       "[Added Associations]\napplication/x-qel=b.desktop;\n[Default Applications]\n",
       "[Added Associations]\napplication/x-qel=b.desktop;\n[Default Applications]\n"
       "application/x-qel=qel_auto_file.desktop;\n"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetDefaultApplication(c.before, Type, Id), c.after);
  }
}

TEST(RemoveDefaultApplication, TakesBackWhatSetAddedByteForByte) {
  // The fourth list names our application under another group, where it must survive. In the
  // fifth, the line becomes "qel_auto_file.desktop;other.desktop;" and then shrinks back to
  // "other.desktop;".
  const std::string lists[] = {
      "[Default Applications]\ntext/html=f.desktop;\n",
      "# mine\n[Default Applications]\ntext/html = firefox.desktop;\n\n[Removed Associations]\n"
      "image/png=gimp.desktop;\n",
      "[Default Applications]\r\ntext/html=f.desktop;\r\n",
      "[Added Associations]\napplication/x-qel=qel_auto_file.desktop;\n[Default Applications]\n",
      "[Default Applications]\napplication/x-qel=other.desktop;\n",
      "[Default Applications]\ntext/html=f.desktop;",
  };
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    const std::string removed =
        RemoveDefaultApplication(SetDefaultApplication(list, Type, Id), Type, Id);
    // Setting has to end an unfinished last line before it adds its own, and removing leaves that
    // line end in place. Only the last list, which lacks one, comes back a byte longer.
    EXPECT_EQ(removed, list.ends_with('\n') ? list : list + '\n');
    // A second removal finds nothing to take out and must change nothing.
    EXPECT_EQ(RemoveDefaultApplication(removed, Type, Id), removed);
  }
  // The group that Set had to add stays, empty.
  EXPECT_EQ(RemoveDefaultApplication(SetDefaultApplication("", Type, Id), Type, Id),
            "[Default Applications]\n");
}

TEST(RemoveDefaultApplication, KeepsOtherApplicationsAndTypes) {
  // Only our entry leaves the line when another application shares it.
  EXPECT_EQ(
      RemoveDefaultApplication("[Default Applications]\napplication/x-qel=qel_auto_file.desktop;"
                               "other.desktop;\ntext/html=f.desktop;\n",
                               Type, Id),
      "[Default Applications]\napplication/x-qel=other.desktop;\ntext/html=f.desktop;\n");
  // When ours was the only application, the whole line goes instead of staying with an empty
  // value. The blank line after the group and the same line under Added Associations remain.
  EXPECT_EQ(RemoveDefaultApplication(
                "[Default Applications]\ntext/x-a=1.desktop;\napplication/x-qel=qel_auto_file."
                "desktop;\n\n[Added Associations]\napplication/x-qel=qel_auto_file.desktop;\n",
                Type, Id),
            "[Default Applications]\ntext/x-a=1.desktop;\n\n[Added Associations]\n"
            "application/x-qel=qel_auto_file.desktop;\n");
  // A line without our application is not tidied either: the spaces around the equals sign and the
  // missing final semicolon stay.
  const std::string withoutOurs = "[Default Applications]\napplication/x-qel = other.desktop\n";
  EXPECT_EQ(RemoveDefaultApplication(withoutOurs, Type, Id), withoutOurs);
}

}  // namespace
}  // namespace qel
