#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qel {

class CardList;
class Notebook;

// One link whose file part is to name a notebook under its new name.
struct LinkEdit {
  int page = 0;            // position of the page that holds the link
  std::size_t link = 0;    // offset of the link's "<" in the page text
  std::size_t offset = 0;  // of the file part in the page text
  std::size_t length = 0;  // of the file part as written
  std::string oldLink;     // "<" through ">" as written
  std::string newLink;     // the same with the new file part
};

/// The page links of pages, held by the notebook named holder (CP932), that lead into the
/// notebook named target by the rules of following a link, each with the file part that names
/// newTarget once the holding notebook is named newHolder (the same name unless it is the notebook
/// being renamed). Links without a file part lead to their own notebook and stay as they are. The
/// new file part is a bare name when newTarget is in newHolder's folder, written in capitals when
/// the old one was (as link insertion writes it), else a path relative to that folder, or the
/// absolute name when the old part was absolute. In page order and text order.
std::vector<LinkEdit> PlanLinkRewrite(const CardList& pages, const std::string& holder,
                                      const std::string& newHolder, const std::string& target,
                                      const std::string& newTarget);

/// text with the edits of one page made (edits of that page, in text order).
std::string RewriteText(const std::string& text, const std::vector<const LinkEdit*>& edits);

/// Makes the edits (planned on the pages as they are now) in notebook, page by page.
void RewriteLinks(Notebook& notebook, const std::vector<LinkEdit>& edits);
void RewriteLinks(CardList& pages, const std::vector<LinkEdit>& edits);

/// The file part by which a notebook named holder names the notebook named target, in the style
/// of the file part written (see PlanLinkRewrite).
std::string FilePartFor(const std::string& target, const std::string& holder,
                        const std::string& written);

}  // namespace qel
