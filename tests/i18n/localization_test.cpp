/*
 * Checks how texts are looked up, filled with parameters and put in the right plural form for
 * English and Russian. Most tests share the dictionaries loaded once from the i18n directory, so
 * they also check the texts themselves, such as both languages having the same keys. Tests of
 * fallback and of refused input build small dictionaries from inline JSON instead, so they don't
 * depend on the wording of the real ones.
 */
#include "test_paths.h"
#include "i18n/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltra {
namespace {

// Loaded on the first call and kept for the whole run, so the returned reference stays valid in
// every test. A failed load makes each test that asks for the dictionaries fail with the loader's
// reason.
const Localization& dictionaries() {
  static const Localization::Loaded loaded = Localization::loadFromDirectory(test_paths::kI18nDir);
  // Thrown exceptions fail the calling test with the message.
  if (!loaded) throw std::runtime_error("dictionaries failed to load: " + loaded.error);
  return *loaded.localization;
}

Localization fromTexts(std::string_view english, std::string_view russian) {
  Localization::Loaded loaded = Localization::fromTexts(english, russian);
  EXPECT_TRUE(loaded) << loaded.error;
  // The result is moved out of the local Loaded, because a reference into it would dangle after
  // the return.
  return std::move(*loaded.localization);
}

// One row of the plural table: the exact text tn must return for a language, key and count.
struct PluralCase {
  std::string language;
  std::string key;
  std::int64_t count;
  std::string expected;
};

class PluralForms : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralForms, CountPicksTheLanguagesPluralForm) {
  const PluralCase& c = GetParam();
  EXPECT_EQ(dictionaries().tn(c.language, c.key, c.count), c.expected);
}

// Russian takes the first form for 1, 21 and 101, the second for 2, 3 and 24, and the third for 0,
// 5, 11, 15 and 112. The teens are the trap: 112 ends in 2 but takes the third form. English has
// the singular for 1 alone, so 21 is plural.
INSTANTIATE_TEST_SUITE_P(
    EnglishAndRussian, PluralForms,
    ::testing::Values(PluralCase{"en", "units.project", 1, "1 project"},
                      PluralCase{"en", "units.project", 0, "0 projects"},
                      PluralCase{"en", "units.project", 2, "2 projects"},
                      PluralCase{"en", "units.project", 5, "5 projects"},
                      PluralCase{"en", "units.project", 21, "21 projects"},
                      PluralCase{"ru", "units.project", 1, "1 проект"},
                      PluralCase{"ru", "units.project", 21, "21 проект"},
                      PluralCase{"ru", "units.project", 2, "2 проекта"},
                      PluralCase{"ru", "units.project", 5, "5 проектов"},
                      PluralCase{"ru", "units.project", 0, "0 проектов"},
                      PluralCase{"ru", "units.project", 11, "11 проектов"},
                      PluralCase{"ru", "units.project", 112, "112 проектов"},
                      PluralCase{"ru", "units.task", 24, "24 задачи"},
                      PluralCase{"ru", "units.subfolder", 101, "101 подпапка"},
                      PluralCase{"ru", "mentions.count", 3, "3 упоминания"},
                      PluralCase{"ru", "mentions.count", 15, "15 упоминаний"},
                      PluralCase{"en", "massEdit.editing", 1, "Editing 1 task"},
                      PluralCase{"ru", "massEdit.editing", 21, "Редактирование 21 задачи"}));

TEST(Localization, PluralCategoriesFollowCldrRules) {
  const Localization& l = dictionaries();
  EXPECT_EQ(l.pluralCategory("en", 1), "one");
  EXPECT_EQ(l.pluralCategory("en", 0), "other");
  EXPECT_EQ(l.pluralCategory("ru", 21), "one");
  EXPECT_EQ(l.pluralCategory("ru", 22), "few");
  EXPECT_EQ(l.pluralCategory("ru", 12), "many");
}

TEST(Localization, FillsNamedParametersAndLeavesUnknownPlaceholders) {
  const Localization& l = dictionaries();
  EXPECT_EQ(l.t("en", "dashboard.progress", {{"done", "3"}, {"total", "7"}}),
            "3 of 7 tasks done");
  EXPECT_EQ(l.t("ru", "updater.available", {{"version", "1.2.0"}}), "Доступна версия 1.2.0");
  // A placeholder without a value stays in the text as written, so a forgotten parameter is
  // visible instead of leaving a gap.
  EXPECT_EQ(l.t("en", "updater.available"), "Version {version} is available");
  EXPECT_EQ(l.t("en", "dashboard.progress", {{"done", "3"}}), "3 of {total} tasks done");
}

TEST(Localization, TnAddsTheCountToTextsAndAGivenCountWins) {
  const Localization& l = dictionaries();
  EXPECT_EQ(l.tn("en", "decompose.created", 4), "4 subtasks created");
  // The number still picks the plural form, while the caller's count replaces the digits: 3
  // selects "tasks" and the text reads "three tasks".
  EXPECT_EQ(l.tn("en", "units.task", 3, {{"count", "three"}}), "three tasks");
  EXPECT_EQ(l.tn("ru", "units.task", 1, {{"count", "одна"}}), "одна задача");
}

TEST(Localization, PlaceholderFillingIsOnePass) {
  const TextParams params{{"a", "{b}"}, {"b", "B"}};
  // The value of {a} is itself "{b}", and it is not expanded again. Text typed by a user therefore
  // can't pull in other parameters.
  EXPECT_EQ(fillPlaceholders("{a}/{b}", params), "{b}/B");
  // In "{{b}}" the inner pair is filled and the outer braces remain. A name with a hyphen, empty
  // braces and an unclosed brace are copied as they are.
  EXPECT_EQ(fillPlaceholders("{{b}} {a-b} {} {b", params), "{B} {a-b} {} {b");
  EXPECT_EQ(fillPlaceholders("{a} {b}", {}), "{a} {b}");
}

TEST(Localization, UnknownKeysGroupsAndPluralEntriesReadAsTheKeyInT) {
  const Localization& l = dictionaries();
  EXPECT_EQ(l.t("en", "nowhere.to.be.found"), "nowhere.to.be.found");
  // This key names a group and the next one a plural entry. Neither is a plain text, so t returns
  // the key, just as for an unknown one.
  EXPECT_EQ(l.t("ru", "views.buckets"), "views.buckets");
  EXPECT_EQ(l.t("en", "units.task"), "units.task");
  EXPECT_EQ(l.tn("ru", "nowhere", 2), "nowhere");
}

TEST(Localization, UnsupportedLanguagesReadEnglish) {
  const Localization& l = dictionaries();
  EXPECT_EQ(l.t("de", "common.retry"), "Retry");
  // Lookup needs the exact code "ru"; a regional tag reads English here. Reducing "ru-RU" to "ru"
  // is the work of detectLanguage, so its result is what should be passed on.
  EXPECT_EQ(l.t("ru-RU", "common.retry"), "Retry");
  EXPECT_EQ(l.t("", "common.retry"), "Retry");
  EXPECT_EQ(l.t("ru", "common.retry"), "Повторить");
  EXPECT_EQ(normalizeLanguage("ru"), "ru");
  EXPECT_EQ(normalizeLanguage("fr"), "en");
}

TEST(Localization, DetectLanguageTakesTheFirstSupportedPrimaryTag) {
  EXPECT_EQ(detectLanguage({"ru-RU"}), "ru");
  EXPECT_EQ(detectLanguage({"de-DE", "en-US"}), "en");
  EXPECT_EQ(detectLanguage({"de"}), "en");
  // Unsupported languages are skipped and case is ignored, so "RU" in second place wins over
  // "fr-FR". An empty list gives English.
  EXPECT_EQ(detectLanguage({"fr-FR", "RU"}), "ru");
  EXPECT_EQ(detectLanguage({}), "en");
}

TEST(Localization, MissingRussianTextsFallBackToEnglish) {
  // The Russian text lacks "only" and the plural form "many", which gives one case for each kind
  // of fallback: to the English text, and to the entry's own "other" form.
  const Localization l = fromTexts(
      R"({"g":{"only":"Only {x}","both":"Both","n":{"__plural__":{"one":"{count} day","other":"{count} days"}}}})",
      R"({"g":{"both":"Оба","n":{"__plural__":{"one":"{count} день","other":"{count} дня"}}}})");
  EXPECT_EQ(l.t("ru", "g.only", {{"x", "1"}}), "Only 1");
  EXPECT_EQ(l.t("ru", "g.both"), "Оба");
  // Russian 5 is "many", which this entry lacks: the "other" form is used.
  EXPECT_EQ(l.tn("ru", "g.n", 5), "5 дня");
  EXPECT_EQ(l.tn("ru", "g.n", 1), "1 день");
}

TEST(Localization, EveryEnglishKeyExistsInRussian) {
  const Localization& l = dictionaries();
  const std::vector<std::string> english = l.keys("en");
  ASSERT_FALSE(english.empty());
  for (const std::string& key : english) EXPECT_TRUE(l.hasEntry("ru", key)) << key;
  // Comparing the lists also catches Russian keys that English doesn't have, which the loop above
  // would miss.
  EXPECT_EQ(l.keys("ru"), english);
  EXPECT_FALSE(l.hasEntry("ru", "nowhere"));
}

TEST(Localization, EveryRussianEntryReadsAsRussianText) {
  const Localization& l = dictionaries();
  for (const std::string& key : l.keys("ru")) {
    // tn also reads plain texts, so one call covers both kinds of entry. It returns the key when
    // nothing is found, hence the comparison with the key.
    const std::string text = l.tn("ru", key, 5);
    EXPECT_NE(text, key) << key;
    EXPECT_FALSE(text.empty()) << key;
  }
}

TEST(Localization, MalformedDictionariesAreRefusedWithAReason) {
  const std::string good = R"({"g":{"a":"A"}})";
  // In turn: broken JSON, a root that is no object, a text that is a number, and a name containing
  // a dot, which would be ambiguous because dots separate the levels of a key.
  EXPECT_FALSE(Localization::fromTexts("{", good));
  EXPECT_FALSE(Localization::fromTexts("[1]", good));
  EXPECT_FALSE(Localization::fromTexts(R"({"g":{"a":1}})", good));
  EXPECT_FALSE(Localization::fromTexts(R"({"g":{"a.b":"x"}})", good));
  const Localization::Loaded badPlural =
      Localization::fromTexts(good, R"({"g":{"n":{"__plural__":{"one":2}}}})");
  ASSERT_FALSE(badPlural);
  // The English text is valid here, so the reason has to name the language that is at fault.
  EXPECT_NE(badPlural.error.find("ru"), std::string::npos) << badPlural.error;
}

TEST(Localization, LoadingFromAMissingDirectoryNamesTheFile) {
  const auto missing = std::filesystem::temp_directory_path() / "veltra-no-such-i18n-dir";
  const Localization::Loaded loaded = Localization::loadFromDirectory(missing);
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error.find("en.json"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace veltra
