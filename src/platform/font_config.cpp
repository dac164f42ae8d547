#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

namespace qel {

void LoadFontConfiguration() {
  // Without a configuration Qt finds none either and reports it where it needs one.
  FcInit();
}

}  // namespace qel
