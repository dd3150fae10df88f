/*
 * Collects language tags from the locale variables in order of preference. LANGUAGE may name
 * several, the other three one each, and repeated tags are kept.
 */
#include "host/system_languages.h"

#include <string_view>

namespace veltra {
namespace {

// "ru_RU.UTF-8@latin" -> "ru-RU"; empty for "C"/"POSIX".
std::string localeToTag(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::string tag(locale);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

}  // namespace

std::vector<std::string> systemPreferredLanguages(const EnvironmentLookup& environment) {
  std::vector<std::string> tags;
  if (const auto list = environment("LANGUAGE")) {
    std::string_view rest = *list;
    // For "ru::en" the loop takes "ru", then an empty entry that yields no tag, then "en", where
    // the missing colon ends it.
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      if (auto tag = localeToTag(rest.substr(0, colon)); !tag.empty()) tags.push_back(std::move(tag));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const auto value = environment(name)) {
      if (auto tag = localeToTag(*value); !tag.empty()) tags.push_back(std::move(tag));
    }
  }
  return tags;
}

}  // namespace veltra
