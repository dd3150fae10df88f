// The hits shown per group are exactly the head of the complete ranking, also
// when many hits tie on score and label length and only locale order parts them.
#include <gtest/gtest.h>

#include "documents/search.h"
#include "documents/search_fixtures.h"

namespace veltra {
namespace {

using testing::searchProject;

std::vector<std::string> labels(const SearchGroup& group, std::size_t count) {
  std::vector<std::string> out;
  for (const SearchHit& hit : group.hits) {
    if (out.size() == count) break;
    out.push_back(hit.entry->key + "|" + hit.label + "|" + std::to_string(hit.score));
  }
  return out;
}

TEST(SearchRanking, ShownHitsAreTheHeadOfTheFullRanking) {
  // Labels of equal length and score in scrambled locale order, repeated
  // across projects, with document texts whose snippets tie as well.
  const std::vector<std::string> words = {"Tango item", "alpha item", "Echo item", "bravo item", "Delta item",
                                          "charlie it", "Émile item", "zulu items", "Alpha item", "éclat item"};
  std::vector<ProjectPtr> projects;
  for (int p = 0; p < 12; ++p) {
    std::vector<std::string> tasks;
    for (std::size_t w = 0; w < words.size(); ++w) tasks.push_back(words[(w * 7 + p) % words.size()]);
    projects.push_back(searchProject("p" + std::to_string(p), "Item list " + std::to_string(p % 3),
                                     std::string(p * 5, 'x') + " an item somewhere " + std::string(90, 'y'), tasks));
  }
  DocumentIndexCache indexes;
  const auto entries = buildSearchEntries(projects, {}, indexes);

  for (const char* query : {"item", "it", "i", "tem", "a", "x item", "em"}) {
    for (const char* locale : {"en", "ru"}) {
      const auto complete = querySearch(entries, query, locale, 100000);
      for (const std::size_t limit : {1u, 3u, 6u}) {
        const auto shown = querySearch(entries, query, locale, limit);
        ASSERT_EQ(shown.size(), complete.size()) << query;
        for (std::size_t g = 0; g < shown.size(); ++g) {
          EXPECT_EQ(shown[g].kind, complete[g].kind);
          EXPECT_EQ(labels(shown[g], limit), labels(complete[g], limit)) << query << " " << locale << " " << limit;
        }
      }
    }
  }
}

}  // namespace
}  // namespace veltra
