#pragma once

#include <string_view>

namespace veltra {

// The interface dictionaries (i18n/en.json, i18n/ru.json) compiled into the
// executable, for the texts the engine makes itself (due labels, trash lines).
std::string_view embeddedEnglishDictionary();
std::string_view embeddedRussianDictionary();

}  // namespace veltra
