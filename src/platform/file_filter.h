#pragma once

#include <QStringList>
#include <string>

namespace qel {

// The program's dialog filter "description|pattern|description|pattern" (CP932) as Qt name
// filters "description (pattern)". Patterns separated by ";" are listed with blanks, and "*.*"
// means every file, which is "*" on this system.
QStringList QtNameFilters(const std::string& filter);

}  // namespace qel
