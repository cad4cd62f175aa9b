#include "game/util/LanguageText.h"

namespace Zelvan::Translation {
Localizer::Language Localizer::lang = Localizer::Language::Chinese;
}
