#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

// Interface texts: one dictionary per language, each a tree of groups whose
// leaves are texts or plural entries, looked up by dotted keys
// ("trash.emptyConfirmMsg"). A plural entry is stored as an object holding one
// member "__plural__" whose members are the forms, keyed by CLDR plural
// category ("one", "few", "many", "other").

struct SupportedLanguage {
  std::string_view code;
  std::string_view ownName;  // the language's name in itself, for the language picker
};

inline constexpr std::array<SupportedLanguage, 2> kSupportedLanguages{{
    {"en", "English"},
    {"ru", "Русский"},
}};
inline constexpr std::string_view kDefaultLanguage = "en";

// True when the code is exactly one of the supported codes.
bool isSupportedLanguage(std::string_view code);
// The code when supported, else "en".
std::string normalizeLanguage(std::string_view code);
// The first preferred language (a tag such as "ru-RU") whose part before the
// first "-", lower-cased, is supported; "en" when none is.
std::string detectLanguage(const std::vector<std::string>& preferredLanguages);

// Named parameters for placeholders; lookups accept string views.
using TextParams = std::map<std::string, std::string, std::less<>>;

// Replaces every placeholder "{name}" (name of letters, digits and
// underscores) whose name is a parameter by the parameter's value, in one pass
// (values are not scanned again). Placeholders without a parameter stay as
// written.
std::string fillPlaceholders(std::string_view text, const TextParams& params);

// The loaded dictionaries. Immutable and cheap to copy; safe to share between
// threads.
class Localization {
 public:
  struct Loaded;

  // Reads en.json and ru.json from the directory. Fails with a message when a
  // file is missing, is not JSON, or holds something other than groups, texts
  // and plural entries.
  static Loaded loadFromDirectory(const std::filesystem::path& directory);
  // The same from the files' contents (the host passes its embedded copies).
  static Loaded fromTexts(std::string_view englishJson, std::string_view russianJson);

  // The text of the key in the language (normalised: an unsupported code reads
  // English) with its placeholders filled. A key missing there falls back to
  // English; a key that is no text in either (missing, a group or a plural
  // entry) comes back unchanged.
  std::string t(std::string_view language, std::string_view key,
                const TextParams& params = {}) const;
  // As `t` with "count" added to the parameters (a given "count" wins). For a
  // plural entry: the form of the count's plural category in the language, or
  // the "other" form when that form is missing.
  std::string tn(std::string_view language, std::string_view key, std::int64_t count,
                 const TextParams& params = {}) const;

  // The CLDR plural category of the count in the (normalised) language.
  std::string pluralCategory(std::string_view language, std::int64_t count) const;
  // The keys of every text and plural entry in the language's own dictionary,
  // sorted; no fallback. Empty for an unsupported code.
  std::vector<std::string> keys(std::string_view language) const;
  // True when the language's own dictionary holds a text or plural entry at
  // the key; no fallback.
  bool hasEntry(std::string_view language, std::string_view key) const;

 private:
  struct Data;
  explicit Localization(std::shared_ptr<const Data> data);

  std::shared_ptr<const Data> data_;
};

// Either the dictionaries or the reason they could not be loaded.
struct Localization::Loaded {
  std::optional<Localization> localization;
  std::string error;

  explicit operator bool() const { return localization.has_value(); }
};

}  // namespace veltra
