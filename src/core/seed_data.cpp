/*
 * Builds a fixed set of sample projects, each with tasks and a rich-text document that shows those
 * same tasks. The content sits in a constant table; `buildSeedProject` turns one entry into a
 * `Project`, creating the task records first and then passing them to `seedDocument`, so that the
 * list items carry the ids of the records. Times are counted back in days from the `now` passed
 * in. No clock or random source is used, so the same `now` gives the same ids and times.
 */
#include "core/seed_data.h"

#include <memory>
#include <string>
#include <utility>

#include "core/document_ops.h"

namespace veltra {

using nlohmann::json;

namespace {

// One day is 86,400,000 milliseconds. The largest age in the table, 28 days, gives 2,419,200,000,
// which is beyond a signed 32-bit integer, so the products must stay in a wider type.
constexpr Millis kDay = 24LL * 60 * 60 * 1000;

// One line of a project's task list. `ageDays` counts back from `now` to the creation time, and
// for a done task to its completion as well.
struct SeedTask {
  const char* text;
  bool done;
  int ageDays;
};

// A run of description text with an optional mark ("bold" or "italic").
struct StyledRun {
  const char* text;
  // A null pointer stands for plain text; otherwise the string is used directly as the mark's type
  // in the document.
  const char* mark;
};

// Rendered as a level 2 heading followed by one plain paragraph.
struct SeedSection {
  const char* heading;
  const char* body;
};

// The table fills this struct by position, so the field order here and in each entry must match. A
// new field in the middle would shift the values after it.
struct SeedProject {
  const char* id;
  const char* name;
  int createdDays;
  int updatedDays;
  // Task and mark ids start with this, so it must differ between projects or their ids would
  // collide.
  const char* prefix;
  std::vector<StyledRun> description;
  SeedSection opening;
  const char* listHeading;
  // Chooses between a numbered and a bulleted task list in the document; the task records are the
  // same either way.
  bool numbered;
  std::vector<SeedTask> tasks;
  SeedSection closing;
  const char* quote;
};

// In each entry the project is at least as old as its oldest task, and its last update is later
// than its creation; keep this when adding one. Task ids come from the position in the list, so
// inserting a task in the middle renumbers those after it.
std::vector<SeedProject> seedProjects() {
  return {
      {"proj-ws", "Website Redesign", 28, 2, "ws-",
       {{"A ground-up refresh of the public site with a ", nullptr},
        {"faster, accessible", "bold"},
        {" experience and a content model the team can ", nullptr},
        {"actually maintain", "italic"},
        {".", nullptr}},
       {"Goals", "Cut the average page load below two seconds, reach WCAG AA on every template "
                 "and let editors publish without asking a developer."},
       "Milestones", false,
       {{"Audit current site accessibility", true, 28},
        {"Design new navigation structure", false, 25},
        {"Build responsive grid system", false, 22},
        {"Migrate content to new CMS", false, 20}},
       {"Open questions", "Which legacy landing pages are still linked from campaigns, and who "
                          "signs off on the new information architecture?"},
       "Good design is as little design as possible."},
      {"proj-ma", "Mobile App MVP", 25, 1, "ma-",
       {{"The first release of our ", nullptr},
        {"food ordering app", "bold"},
        {": find a restaurant, order, pay and follow the delivery — ", nullptr},
        {"nothing more", "italic"},
        {".", nullptr}},
       {"Scope", "The MVP ships on iOS and Android from one code base. Loyalty points, group "
                 "orders and tipping wait for the second release."},
       "Build plan", true,
       {{"Implement user authentication flow", true, 25},
        {"Build restaurant search and filtering", false, 23},
        {"Create order checkout process", false, 21},
        {"Set up push notification service", false, 18},
        {"Design onboarding screens", false, 15}},
       {"Launch criteria", "Crash-free sessions above 99.5%, checkout in under a minute for a "
                           "returning user and a beta group of fifty testers."},
       "If you are not embarrassed by the first version, you launched too late."},
      {"proj-api", "API Integration", 20, 3, "api-",
       {{"Connecting the platform to the ", nullptr},
        {"payment, SMS and email", "bold"},
        {" providers we picked last quarter, with ", nullptr},
        {"sandbox accounts first", "italic"},
        {".", nullptr}},
       {"Approach", "Each provider sits behind a small adapter with its own retry policy, so a "
                    "slow vendor never blocks a request."},
       "Integrations", false,
       {{"Integrate Stripe payment processing", true, 20},
        {"Set up Twilio SMS notifications", false, 18},
        {"Configure SendGrid email templates", false, 15}},
       {"Credentials", "Keys live in the secrets manager; nobody pastes them into tickets or chat."},
       "Be conservative in what you send, liberal in what you accept."},
      {"proj-dd", "Data Dashboard", 18, 4, "dd-",
       {{"An internal dashboard that shows ", nullptr},
        {"sales and usage in real time", "bold"},
        {" and replaces the ", nullptr},
        {"weekly spreadsheet", "italic"},
        {" everyone dreads.", nullptr}},
       {"Audience", "Team leads check it every morning; finance exports a report at the end of "
                    "each month."},
       "Work items", false,
       {{"Build real-time chart components", false, 18},
        {"Implement CSV/PDF export", true, 16},
        {"Add role-based access control", false, 14},
        {"Create date range filter logic", false, 12}},
       {"Data sources", "Orders come from the warehouse replica, sessions from the analytics "
                        "stream; both refresh every minute."},
       "What gets measured gets managed."},
      {"proj-ec", "E-commerce Platform", 15, 1, "ec-",
       {{"Our own storefront to replace the hosted shop, with ", nullptr},
        {"inventory in one place", "bold"},
        {" and ", nullptr},
        {"promotions we control", "italic"},
        {".", nullptr}},
       {"Why now", "The hosted shop caps our catalogue size and takes a cut of every sale; the "
                   "holiday season is the deadline."},
       "Roadmap", true,
       {{"Design product catalog pages", true, 15},
        {"Build shopping cart with persistence", false, 13},
        {"Implement inventory tracking system", false, 11},
        {"Create discount and promo code engine", false, 9},
        {"Set up order confirmation emails", false, 7}},
       {"Risks", "Stock counts must never go negative, and a promo code must not stack with a "
                 "sale price unless marketing says so."},
       "Your most unhappy customers are your greatest source of learning."},
      {"proj-ci", "CI/CD Pipeline", 12, 2, "ci-",
       {{"Every change ", nullptr},
        {"built, tested and deployable", "bold"},
        {" within fifteen minutes of a push, ", nullptr},
        {"without manual steps", "italic"},
        {".", nullptr}},
       {"Current state", "Builds run on a shared machine under a desk, and releases need a "
                         "checklist of twelve manual steps."},
       "Pipeline tasks", false,
       {{"Configure GitHub Actions workflows", false, 12},
        {"Write Dockerfiles for all services", false, 10},
        {"Set up staging environment", true, 8},
        {"Add automated E2E test suite", false, 6}},
       {"Rollout", "Services move to the new pipeline one at a time, starting with the smallest."},
       "If it hurts, do it more often."},
      {"proj-ur", "User Research Portal", 8, 1, "ur-",
       {{"One home for ", nullptr},
        {"interviews, notes and insights", "bold"},
        {", so research findings ", nullptr},
        {"reach the people who build", "italic"},
        {".", nullptr}},
       {"Problem", "Interview notes are scattered across documents and nobody can find what was "
                   "learned last quarter."},
       "First release", false,
       {{"Build interview scheduling calendar", false, 8},
        {"Create note-taking interface", true, 6},
        {"Implement insight tagging system", false, 4}},
       {"Success", "Designers cite a tagged insight in every new feature brief."},
       "Fall in love with the problem, not the solution."},
  };
}

// Expects a JSON array of inline nodes, not a single node, because it becomes the paragraph's
// `content` unchanged.
json paragraphOf(json inlineNodes) {
  return json{{"type", "paragraph"}, {"content", std::move(inlineNodes)}};
}

json plainParagraph(const std::string& text) {
  // `json::array` states the array explicitly. In a bare brace list, nlohmann reads pairs that
  // start with a string as an object, which is how the inner node is built.
  return paragraphOf(json::array({json{{"type", "text"}, {"text", text}}}));
}

json headingOf(int level, const std::string& text) {
  return json{{"type", "heading"},
              {"attrs", {{"level", level}}},
              {"content", json::array({json{{"type", "text"}, {"text", text}}})}};
}

// Makes one text node per run and joins them without adding anything, so the blanks between words
// must be in the runs themselves, as in "site with a " before the bold "faster, accessible".
json descriptionParagraph(const std::vector<StyledRun>& runs) {
  json nodes = json::array();
  for (const StyledRun& run : runs) {
    json node{{"type", "text"}, {"text", run.text}};
    // A plain run gets no `marks` key at all, rather than an empty array.
    if (run.mark != nullptr) node["marks"] = json::array({json{{"type", run.mark}}});
    nodes.push_back(std::move(node));
  }
  return paragraphOf(std::move(nodes));
}

// Needs the finished task records, since it takes text, id and mark id from them and not from the
// seed entry. The items follow the order of `tasks`.
json seedDocument(const SeedProject& seed, const std::vector<TaskPtr>& tasks) {
  json items = json::array();
  for (const TaskPtr& task : tasks) {
    // Each item is a paragraph inside a list item, and its text node carries the same id and mark
    // id as the record. That link lets the store find a task's span in the document.
    json item = paragraphOf(json::array({markedTextNode(task->text, task->id, task->markId)}));
    items.push_back(json{{"type", "listItem"}, {"content", json::array({std::move(item)})}});
  }
  // Only the ordered list has attributes: it starts at 1 and has a null `type`. The items are
  // added afterwards, as both kinds hold them under the same key.
  json list = seed.numbered ? json{{"type", "orderedList"}, {"attrs", {{"start", 1}, {"type", nullptr}}}}
                            : json{{"type", "bulletList"}};
  list["content"] = std::move(items);

  // The order here is the order on the page: title, description, opening section, task list under
  // its heading, closing section and quote. That makes nine blocks, with `list` moved in because
  // it is used just once.
  json blocks = json::array({
      headingOf(1, seed.name),
      descriptionParagraph(seed.description),
      headingOf(2, seed.opening.heading),
      plainParagraph(seed.opening.body),
      headingOf(2, seed.listHeading),
      std::move(list),
      headingOf(2, seed.closing.heading),
      plainParagraph(seed.closing.body),
      json{{"type", "blockquote"}, {"content", json::array({plainParagraph(seed.quote)})}},
  });
  // The last block is a quote, so the document goes through `ensureTrailingParagraph` before it is
  // returned.
  return ensureTrailingParagraph(json{{"type", "doc"}, {"content", std::move(blocks)}});
}

Project buildSeedProject(const SeedProject& seed, Millis now) {
  Project project;
  project.id = seed.id;
  project.name = seed.name;
  // With 28 and 2 in the table, the project was created 28 days before `now` and last changed 2
  // days before it.
  project.createdAt = now - seed.createdDays * kDay;
  project.updatedAt = now - seed.updatedDays * kDay;
  // Numbering starts at 1 for each project, so the first task with the prefix "ws-" gets the id
  // "ws-t1" and the mark id "ws-m1".
  int number = 0;
  for (const SeedTask& seedTask : seed.tasks) {
    ++number;
    Task task;
    task.id = std::string(seed.prefix) + "t" + std::to_string(number);
    task.markId = std::string(seed.prefix) + "m" + std::to_string(number);
    task.text = seedTask.text;
    task.status = seedTask.done ? TaskStatus::Done : TaskStatus::NotStarted;
    task.priority = TaskPriority::Medium;
    task.createdAt = now - seedTask.ageDays * kDay;
    // The table has just one age per task, so a done task counts as completed at the moment it was
    // created. An open task keeps `completedAt` unset.
    if (seedTask.done) task.completedAt = task.createdAt;
    project.tasks.push_back(std::make_shared<const Task>(std::move(task)));
  }
  // Must follow the loop: the document is built from the stored task records and would lack any
  // task added later.
  project.content = JsonText::fromJson(seedDocument(seed, project.tasks));
  return project;
}

}  // namespace

// Returns plain values in table order and stores nothing itself. The ids are fixed, so a second
// call yields projects with the same ids, not additional ones.
std::vector<Project> buildSeedProjects(Millis now) {
  std::vector<Project> projects;
  for (const SeedProject& seed : seedProjects()) projects.push_back(buildSeedProject(seed, now));
  return projects;
}

}  // namespace veltra
