/*
 * Finds the links that lead to a notebook about to change its name or folder and writes the new
 * name into them. Planning reads the pages without changing them and records offsets in their
 * texts, so the edits must be applied to those same texts. Applying splits the plan by page and
 * builds each page's new text in one pass, either through a Notebook with undo or straight into a
 * CardList.
 */
#include "notebook/link_rewrite.h"

#include "model/card_list.h"
#include "notebook/notebook.h"
#include "text/link_scan.h"
#include "text/link_target.h"
#include "text/path_rules.h"
#include "text/sjis_case.h"

namespace qel {

namespace {

// The folders of an absolute folder name, without empty ones.
std::vector<std::string> FoldersOf(const std::string& folder) {
  std::vector<std::string> parts;
  std::string rest = folder;
  while (!rest.empty() && rest != "/") {
    const std::string name = NameWithoutDirectory(rest);
    if (!name.empty()) parts.insert(parts.begin(), name);
    const std::string up = DirectoryOf(rest);
    // Ends the loop when DirectoryOf gives back what it was given; without this it would never
    // finish.
    if (up == rest) break;
    rest = up;
  }
  return parts;
}

}  // namespace

std::string FilePartFor(const std::string& target, const std::string& holder,
                        const std::string& written) {
  const std::string writtenName = NameWithoutDirectory(written);
  const std::string bare = NameWithoutDirectory(target);
  // A written name that UpperCaseSingleByte leaves unchanged counts as capitals, so a name like
  // 12.TXT also gives a new name in capitals.
  const std::string name =
      UpperCaseSingleByte(writtenName) == writtenName ? UpperCaseSingleByte(bare) : bare;
  const std::string folder = DirectoryOf(holder);
  const std::string targetFolder = DirectoryOf(target);
  if (folder == targetFolder) return name;
  const auto absolute = [](const std::string& s) { return !s.empty() && s.front() == '/'; };
  // A way through "../" can be built only between two absolute folders; otherwise the target is
  // written in full.
  if (absolute(written) || !absolute(folder) || !absolute(targetFolder)) return target;
  const std::vector<std::string> from = FoldersOf(folder);
  const std::vector<std::string> to = FoldersOf(targetFolder);
  // With the holder in /n/a and the target /n/b/t.txt, one folder is common, so one "../", then
  // "b/" and the name give "../b/t.txt".
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string part;
  for (std::size_t i = common; i < from.size(); ++i) part += "../";
  for (std::size_t i = common; i < to.size(); ++i) part += to[i] + "/";
  return part + name;
}

std::vector<LinkEdit> PlanLinkRewrite(const CardList& pages, const std::string& holder,
                                      const std::string& newHolder, const std::string& target,
                                      const std::string& newTarget) {
  std::vector<LinkEdit> edits;
  for (int page = 0; page < pages.Count(); ++page) {
    const std::string& text = pages.Items(page).Text;
    ForEachLink(text, [&](const Link& link) {
      if (link.id.empty() || link.file.empty()) return;
      // The link is followed from the old holder's name, while the new part is built from
      // newHolder, as the holder itself may be the notebook renamed.
      if (!IsOpenNotebook(LinkNotebook(link.file, holder, false), target)) return;
      const std::string written(link.file);
      const std::string part = FilePartFor(newTarget, newHolder, written);
      if (part == written) return;
      LinkEdit edit;
      edit.page = page;
      edit.link = link.offset;
      // link.file is a view into text, so the pointer difference is its offset; text must
      // therefore stay a reference to the page's own string.
      edit.offset = static_cast<std::size_t>(link.file.data() - text.data());
      edit.length = link.file.size();
      edit.oldLink = text.substr(link.offset, link.length);
      edit.newLink = edit.oldLink;
      edit.newLink.replace(edit.offset - link.offset, edit.length, part);
      edits.push_back(std::move(edit));
    });
  }
  return edits;
}

std::string RewriteText(const std::string& text, const std::vector<const LinkEdit*>& edits) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t from = 0;
  // Offsets count in the old text, so earlier replacements never shift them. The edits must ascend
  // without overlap, or edit->link - from would wrap around.
  for (const LinkEdit* edit : edits) {
    out.append(text, from, edit->link - from);
    out += edit->newLink;
    from = edit->link + edit->oldLink.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

namespace {

// Gives each page's edits, in page order, to rewrite(page, edits of that page).
template <typename Rewrite>
void ByPage(const std::vector<LinkEdit>& edits, Rewrite&& rewrite) {
  // A page is rewritten when the next edit names another page, so a page's edits must stand
  // together.
  std::vector<const LinkEdit*> page;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    page.push_back(&edits[i]);
    if (i + 1 == edits.size() || edits[i + 1].page != edits[i].page) {
      rewrite(edits[i].page, page);
      page.clear();
    }
  }
}

}  // namespace

void RewriteLinks(Notebook& notebook, const std::vector<LinkEdit>& edits) {
  // Joins the SetText calls of all pages into one undo step.
  const Notebook::Step step(notebook);
  ByPage(edits, [&](int page, const std::vector<const LinkEdit*>& of) {
    notebook.SetText(page, RewriteText(notebook.Page(page).Text, of));
  });
}

void RewriteLinks(CardList& pages, const std::vector<LinkEdit>& edits) {
  ByPage(edits, [&](int page, const std::vector<const LinkEdit*>& of) {
    pages.Items(page).Text = RewriteText(pages.Items(page).Text, of);
    pages.MarkChanged(page);
  });
}

}  // namespace qel
