/*
 * Tests the tasks offered for a mention and the projects listed as mentioning a task, chiefly by
 * the order of the results. A helper builds immutable projects from task texts, states and a
 * number of mentions, and the tests hand them to mentionCandidates, backlinks or a
 * MentionCandidateCache. The cache tests call one cache twice or more with a changed list, query
 * or locale, so an answer left over from an earlier call would show up.
 */
#include "documents/mentions.h"

#include <memory>

#include <gtest/gtest.h>

#include "documents/mention_candidate_cache.h"

namespace veltra {
namespace {

using nlohmann::json;

// Task ids are numbered from the project id, such as "p1-0" and "p1-1". The mentions all point to
// task "a", which need not exist in any project, and with a count of 0 the document still holds
// one empty paragraph.
ProjectPtr project(const std::string& id, const std::string& name,
                   const std::vector<std::pair<std::string, TaskStatus>>& tasks, int mentionsOfA = 0) {
  Project value;
  value.id = id;
  value.name = name;
  json paragraph{{"type", "paragraph"}, {"content", json::array()}};
  for (int i = 0; i < mentionsOfA; ++i) {
    paragraph["content"].push_back({{"type", "taskMention"}, {"attrs", {{"taskId", "a"}, {"label", "A"}}}});
  }
  value.content = JsonText::fromJson(json{{"type", "doc"}, {"content", json::array({paragraph})}});
  int n = 0;
  for (const auto& [text, status] : tasks) {
    Task task;
    task.id = id + "-" + std::to_string(n++);
    task.text = text;
    task.status = status;
    value.tasks.push_back(std::make_shared<const Task>(task));
  }
  return std::make_shared<const Project>(std::move(value));
}

std::vector<std::string> labels(const std::vector<MentionCandidate>& candidates) {
  std::vector<std::string> out;
  for (const auto& c : candidates) out.push_back(c.label);
  return out;
}

TEST(MentionCandidates, NotDoneFirstThenPrefixThenLocaleOrder) {
  const auto projects = std::vector<ProjectPtr>{
      project("p1", "One", {{"Read notes", TaskStatus::Done}, {"Prepare", TaskStatus::NotStarted}}),
      project("p2", "Two", {{"  Review plan ", TaskStatus::InProgress}, {"   ", TaskStatus::NotStarted}, {"Other", TaskStatus::NotStarted}})};
  // The query matches without its leading space and regardless of case. "Review plan" starts with
  // it, "Prepare" only contains it, and "Read notes" starts with it but is done, so being done
  // weighs more than a prefix match.
  EXPECT_EQ(labels(mentionCandidates(projects, " RE", "en")),
            (std::vector<std::string>{"Review plan", "Prepare", "Read notes"}));
  // An empty query matches every task except the blank one. The three open tasks come in locale
  // order and the done one is last, at index 3.
  const auto all = mentionCandidates(projects, "", "en");
  EXPECT_EQ(labels(all), (std::vector<std::string>{"Other", "Prepare", "Review plan", "Read notes"}));
  EXPECT_EQ(all[2].projectName, "Two");
  EXPECT_EQ(toJson(all)[3]["status"], "done");
}

TEST(MentionCandidates, KeepsAtMostTheLimit) {
  std::vector<std::pair<std::string, TaskStatus>> tasks;
  // Counting from 100 keeps every number at three digits, so text order equals numeric order. The
  // 20 kept out of 25 are then "task 100" to "task 119".
  for (int i = 0; i < 25; ++i) tasks.emplace_back("task " + std::to_string(100 + i), TaskStatus::NotStarted);
  const auto candidates = mentionCandidates({project("p", "P", tasks)}, "task", "en");
  ASSERT_EQ(candidates.size(), 20u);
  EXPECT_EQ(candidates.back().label, "task 119");
}

TEST(Backlinks, MostMentionsFirstThenName) {
  DocumentIndexCache indexes;
  // Gamma leads with two mentions. Beta and Alpha tie at one and are ordered by name against their
  // input order, and the project with no mentions is left out.
  const auto entries = backlinks({project("p1", "Beta", {}, 1), project("p2", "Gamma", {}, 2),
                                  project("p3", "Alpha", {}, 1), project("p4", "None", {}, 0)},
                                 "a", "en", indexes);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].projectName, "Gamma");
  EXPECT_EQ(entries[0].count, 2);
  EXPECT_EQ(entries[1].projectName, "Alpha");
  EXPECT_EQ(entries[2].projectName, "Beta");
  EXPECT_TRUE(backlinks({project("p1", "Beta", {}, 1)}, "other", "en", indexes).empty());
}

}  // namespace
}  // namespace veltra

namespace veltra {
namespace {

TEST(MentionCandidateCache, FollowsChangedTasksBetweenCalls) {
  MentionCandidateCache cache;
  auto projects = std::make_shared<const ProjectList>(std::vector<ProjectPtr>{
      project("p1", "One", {{"Alpha draft", TaskStatus::NotStarted}, {"Beta draft", TaskStatus::NotStarted}})});
  EXPECT_EQ(labels(cache.candidates(projects, "draft", "en")), (std::vector<std::string>{"Alpha draft", "Beta draft"}));

  // A new list: the first task renamed, the second done, a new project.
  Project changed = *(*projects)[0];
  // Published projects and tasks are const and shared, so an edit is a changed copy under the same
  // id, placed in a new list.
  Task renamed = *changed.tasks[0];
  renamed.text = "Zulu draft";
  Task done = *changed.tasks[1];
  done.status = TaskStatus::Done;
  changed.name = "One renamed";
  changed.tasks = {std::make_shared<const Task>(renamed), std::make_shared<const Task>(done)};
  auto next = std::make_shared<const ProjectList>(std::vector<ProjectPtr>{
      std::make_shared<const Project>(changed), project("p2", "Two", {{"Gamma draft", TaskStatus::InProgress}})});
  const auto found = cache.candidates(next, "draft", "en");
  // In-progress and not-started tasks rank alike, so Gamma and Zulu are ordered by text. Beta
  // would be first by text but is now done.
  EXPECT_EQ(labels(found), (std::vector<std::string>{"Gamma draft", "Zulu draft", "Beta draft"}));
  EXPECT_EQ(found[1].projectName, "One renamed");
  // Only the old text of the renamed task contained "alpha", so a hit here would come from stale
  // data.
  EXPECT_TRUE(cache.candidates(next, "alpha", "en").empty());
}

TEST(MentionCandidateCache, OrdersByTheRequestedLocale) {
  MentionCandidateCache cache;
  auto projects = std::make_shared<const ProjectList>(std::vector<ProjectPtr>{
      project("p", "P", {{"Zebra", TaskStatus::NotStarted}, {"apple", TaskStatus::NotStarted},
                         {"Ärger", TaskStatus::NotStarted}, {"Яблоко", TaskStatus::NotStarted}})});
  EXPECT_EQ(labels(cache.candidates(projects, "", "en")), (std::vector<std::string>{"apple", "Ärger", "Zebra", "Яблоко"}));
  // Same cache and same list: only the locale differs, so an order remembered from the "en" call
  // must not be reused. Russian collation puts Cyrillic before Latin.
  EXPECT_EQ(labels(cache.candidates(projects, "", "ru")), (std::vector<std::string>{"Яблоко", "apple", "Ärger", "Zebra"}));
}

}  // namespace
}  // namespace veltra
