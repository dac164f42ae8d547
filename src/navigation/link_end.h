#pragma once

#include <string>

#include "text/link_scan.h"

namespace qel {

class CardList;

// Whether a link of the open notebook leads somewhere, by the rules that following it uses.
enum class LinkEnd {
  Leads,           // a page of this notebook, an existing notebook file, a file or a URL
  NoSuchPage,      // a page of this notebook that no page has the ID of
  NoSuchNotebook,  // another notebook file that does not exist
  NoSuchFile,      // a file for the desktop that does not exist
};

/// Where link, written in the notebook pages named fileName (untitled: never saved), ends. Only
/// the existence of other notebooks is looked at, not their pages: that would mean reading them.
LinkEnd WhereLinkEnds(const Link& link, const CardList& pages, const std::string& fileName,
                      bool untitled);

/// Why a link leads nowhere, for the status bar (CP932); empty for LinkEnd::Leads.
std::string LinkEndText(LinkEnd end, const Link& link, const std::string& fileName, bool untitled);

}  // namespace qel
