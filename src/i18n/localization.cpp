/*
 * Turns the JSON dictionaries into flat maps from dotted key to entry and answers text lookups
 * from them. Loading parses each language into a Data, and malformed input travels as
 * DictionaryError until one of the two loaders turns it into a message. After that the Data is
 * shared as const between copies of Localization. `t` and `tn` normalise the language, find the
 * entry with English as the fallback and fill its placeholders; `tn` also picks a plural form
 * through ICU.
 */
#include "i18n/localization.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace veltra {
namespace {

constexpr std::string_view kPluralMarker = "__plural__";
constexpr std::string_view kOtherForm = "other";

using PluralForms = std::map<std::string, std::string, std::less<>>;
using Entry = std::variant<std::string, PluralForms>;
using Entries = std::map<std::string, Entry, std::less<>>;

// The cast is needed because std::isalnum is undefined for negative values, and the bytes of
// Russian UTF-8 text are negative where char is signed.
bool isPlaceholderNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A malformed dictionary; caught before leaving this file.
struct DictionaryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The marker must be the only member. An object that holds it beside other members is neither a
// plural entry nor a group, and collectEntries refuses it.
bool isPluralEntry(const nlohmann::json& node) {
  return node.is_object() && node.size() == 1 && node.contains(kPluralMarker);
}

// Category names are taken as they come, and a missing "other" is accepted: `tn` then answers with
// the key itself when the count's own form is missing too.
PluralForms parsePluralForms(const nlohmann::json& forms, const std::string& key) {
  if (!forms.is_object() || forms.empty()) {
    throw DictionaryError(key + ": plural entry without forms");
  }
  PluralForms result;
  for (const auto& [category, text] : forms.items()) {
    if (!text.is_string()) throw DictionaryError(key + "." + category + ": form is not a text");
    result.emplace(category, text.get<std::string>());
  }
  return result;
}

// Walks the tree depth first and flattens it: {"trash":{"title":"Bin"}} gives the single entry
// "trash.title". An empty group adds nothing.
void collectEntries(const nlohmann::json& group, const std::string& prefix, Entries& out) {
  for (const auto& [name, node] : group.items()) {
    // Keys are split at "." when looked up, so a segment must be non-empty and dot-free.
    if (name.empty() || name.find('.') != std::string::npos) {
      throw DictionaryError("invalid key segment \"" + name + "\" under \"" + prefix + "\"");
    }
    // Since segments hold no dot, two different paths cannot join to the same key, and emplace
    // never drops an entry as a duplicate.
    const std::string key = prefix.empty() ? name : prefix + "." + name;
    if (node.is_string()) {
      out.emplace(key, node.get<std::string>());
    } else if (isPluralEntry(node)) {
      out.emplace(key, parsePluralForms(node.at(kPluralMarker), key));
    } else if (node.is_object() && !node.contains(kPluralMarker)) {
      collectEntries(node, key, out);
    } else {
      throw DictionaryError(key + ": neither a text, a plural entry nor a group");
    }
  }
}

// Puts the language code in front of every reason, so a message reads like "ru: trash.title:
// neither a text, a plural entry nor a group".
Entries parseDictionary(std::string_view json, std::string_view language) {
  const std::string name(language);
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    throw DictionaryError(name + ": not JSON: " + e.what());
  }
  if (!root.is_object()) throw DictionaryError(name + ": the dictionary is not an object");
  Entries entries;
  try {
    collectEntries(root, "", entries);
  } catch (const DictionaryError& e) {
    throw DictionaryError(name + ": " + e.what());
  }
  return entries;
}

// A failure gives null instead of an error: the dictionary still loads, and pluralCategory answers
// "other" for that language.
std::unique_ptr<icu::PluralRules> pluralRulesFor(std::string_view language) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(icu::Locale(std::string(language).c_str()), status));
  if (U_FAILURE(status)) return nullptr;
  return rules;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DictionaryError("cannot open " + path.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw DictionaryError("cannot read " + path.string());
  return buffer.str();
}

}  // namespace

struct Localization::Data {
  struct Language {
    Entries entries;
    std::unique_ptr<icu::PluralRules> pluralRules;  // null when ICU has no rules: every count is "other"
  };
  std::map<std::string, Language, std::less<>> languages;

  // Matches the code exactly, without normalising. That is why `keys` and `hasEntry`, which pass
  // their argument straight in, have no fallback.
  const Language* find(std::string_view code) const {
    const auto it = languages.find(code);
    return it == languages.end() ? nullptr : &it->second;
  }

  // The entry in the language, else in English, else null.
  const Entry* lookupText(std::string_view language, std::string_view key) const {
    // The fallback goes by key, not by kind: a Russian plural entry ends the search even where
    // English has a plain text, and `t` then answers with the key. For "en" both turns search the
    // same map.
    for (const std::string_view code : {language, kDefaultLanguage}) {
      if (const Language* dictionary = find(code)) {
        if (const auto it = dictionary->entries.find(key); it != dictionary->entries.end()) {
          return &it->second;
        }
      }
    }
    return nullptr;
  }
};

bool isSupportedLanguage(std::string_view code) {
  return std::any_of(kSupportedLanguages.begin(), kSupportedLanguages.end(),
                     [code](const SupportedLanguage& language) { return language.code == code; });
}

std::string normalizeLanguage(std::string_view code) {
  return std::string(isSupportedLanguage(code) ? code : kDefaultLanguage);
}

std::string detectLanguage(const std::vector<std::string>& preferredLanguages) {
  for (const std::string& tag : preferredLanguages) {
    // Without a "-", find gives npos and substr keeps the whole tag, so "ru" works like "ru-RU". A
    // tag such as "ru_RU" stays whole and matches no supported code.
    std::string primary = tag.substr(0, tag.find('-'));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (isSupportedLanguage(primary)) return primary;
  }
  return std::string(kDefaultLanguage);
}

// `pos` marks the first character not yet copied. With name = "Ann", "Hi {name}{x}" copies "Hi ",
// adds "Ann" and moves to 9; "x" is no parameter, so "{" is copied and the tail adds "x}".
std::string fillPlaceholders(std::string_view text, const TextParams& params) {
  if (params.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    std::size_t end = open + 1;
    while (end < text.size() && isPlaceholderNameChar(text[end])) ++end;
    // At least one name character and a closing brace are required, so "{}" and an unclosed
    // "{name" stay as written.
    const bool isPlaceholder = end < text.size() && text[end] == '}' && end > open + 1;
    const auto param = isPlaceholder ? params.find(text.substr(open + 1, end - open - 1))
                                     : params.end();
    if (param == params.end()) {
      // Not a filled placeholder: keep the brace and look for the next one after it.
      result.append(text.substr(pos, open + 1 - pos));
      // Moving on by the brace alone lets the inner placeholder of "{{name}" still be found and
      // filled.
      pos = open + 1;
      continue;
    }
    result.append(text.substr(pos, open - pos));
    result.append(param->second);
    pos = end + 1;
  }
  result.append(text.substr(std::min(pos, text.size())));
  return result;
}

Localization::Localization(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

Localization::Loaded Localization::loadFromDirectory(const std::filesystem::path& directory) {
  std::string english;
  std::string russian;
  try {
    english = readFile(directory / "en.json");
    russian = readFile(directory / "ru.json");
  } catch (const DictionaryError& e) {
    return {std::nullopt, e.what()};
  }
  // Needs no try of its own, since fromTexts catches the DictionaryErrors it causes.
  return fromTexts(english, russian);
}

// Both dictionaries must parse: one malformed language fails the whole load, and the partly filled
// Data is dropped.
Localization::Loaded Localization::fromTexts(std::string_view englishJson,
                                             std::string_view russianJson) {
  auto data = std::make_shared<Data>();
  try {
    for (const auto& [code, json] : {std::pair{std::string_view("en"), englishJson},
                                     std::pair{std::string_view("ru"), russianJson}}) {
      Data::Language language{parseDictionary(json, code), pluralRulesFor(code)};
      data->languages.emplace(std::string(code), std::move(language));
    }
  } catch (const DictionaryError& e) {
    return {std::nullopt, e.what()};
  }
  return {Localization(std::move(data)), {}};
}

std::string Localization::t(std::string_view language, std::string_view key,
                            const TextParams& params) const {
  const Entry* entry = data_->lookupText(normalizeLanguage(language), key);
  const auto* text = entry ? std::get_if<std::string>(entry) : nullptr;
  return text ? fillPlaceholders(*text, params) : std::string(key);
}

std::string Localization::tn(std::string_view language, std::string_view key,
                             std::int64_t count, const TextParams& params) const {
  const std::string code = normalizeLanguage(language);
  const Entry* entry = data_->lookupText(code, key);
  if (!entry) return std::string(key);
  TextParams filled = params;
  filled.emplace("count", std::to_string(count));  // keeps a given "count"
  if (const auto* text = std::get_if<std::string>(entry)) return fillPlaceholders(*text, filled);

  // The category follows the requested language even when the entry came from English. For Russian
  // a count of 2 is "few"; an English entry with just "one" and "other" lacks that form, so
  // "other" is used.
  const auto& forms = std::get<PluralForms>(*entry);
  auto form = forms.find(pluralCategory(code, count));
  if (form == forms.end()) form = forms.find(kOtherForm);
  return form == forms.end() ? std::string(key) : fillPlaceholders(form->second, filled);
}

// ICU takes the count as a double and answers in UTF-16; toUTF8String appends the converted name
// to the string, which therefore starts empty.
std::string Localization::pluralCategory(std::string_view language, std::int64_t count) const {
  const Data::Language* dictionary = data_->find(normalizeLanguage(language));
  if (!dictionary || !dictionary->pluralRules) return std::string(kOtherForm);
  std::string category;
  dictionary->pluralRules->select(static_cast<double>(count)).toUTF8String(category);
  return category;
}

// The sorted order comes from the map the entries are kept in.
std::vector<std::string> Localization::keys(std::string_view language) const {
  std::vector<std::string> result;
  if (const Data::Language* dictionary = data_->find(language)) {
    result.reserve(dictionary->entries.size());
    for (const auto& entry : dictionary->entries) result.push_back(entry.first);
  }
  return result;
}

bool Localization::hasEntry(std::string_view language, std::string_view key) const {
  const Data::Language* dictionary = data_->find(language);
  return dictionary && dictionary->entries.contains(key);
}

}  // namespace veltra
