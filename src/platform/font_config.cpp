/*
 * Answers whether a font family is installed by asking fontconfig for matching faces and
 * remembering each answer. The lookup builds a pattern with the family name, lists the faces that
 * match and frees what it made; a mutex guards the shared table, so several threads may ask at
 * once.
 */
#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <mutex>

namespace qel {
namespace {

bool ListsFamily(const QString& family) {
  QString name = family.trimmed();
  if (name.endsWith(u']')) {
    const qsizetype bracket = name.lastIndexOf(u'[');
    // A name that is nothing but a bracketed part is kept as it is.
    if (bracket > 0) name = name.left(bracket).trimmed();
  }
  if (name.isEmpty()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  bool listed = false;
  if (pattern != nullptr && objects != nullptr &&
      FcPatternAddString(pattern, FC_FAMILY,
                         reinterpret_cast<const FcChar8*>(name.toUtf8().constData()))) {
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    listed = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr) FcFontSetDestroy(fonts);
  }
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  return listed;
}

}  // namespace

void LoadFontConfiguration() {
  // Without a configuration Qt finds none either and reports it where it needs one.
  FcInit();
}

bool IsFontFamilyInstalled(const QString& family) {
  static std::mutex mutex;
  static QHash<QString, bool> known;
  const std::lock_guard lock(mutex);
  // Case-folded, so spellings that differ in case share one entry.
  const QString key = family.toCaseFolded();
  const auto found = known.constFind(key);
  if (found != known.cend()) return *found;
  const bool installed = ListsFamily(family);
  known.insert(key, installed);
  return installed;
}

}  // namespace qel
