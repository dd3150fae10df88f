// Documents on the engine thread: Markdown import and export of a 1 MB
// document, and one save of a 10,000-line document with its task
// reconciliation, as the `document.save` op runs it (the message's JSON
// parsed, the document kept as text in the store, the task records checked
// against the spans the editor reported).

#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/json_text.h"
#include "documents/block_document.h"
#include "documents/detached_task_registry.h"
#include "documents/markdown_export.h"
#include "documents/markdown_import.h"
#include "documents/task_reconcile.h"
#include "engine_harness.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

using nlohmann::json;

// About `bytes` of varied GitHub-flavoured Markdown: headings, paragraphs
// with inline marks and links, lists, checklists, quotes, code and tables.
std::string markdownOfSize(std::size_t bytes) {
  std::string text;
  for (int section = 0; text.size() < bytes; ++section) {
    text += fmt::format("## Section {}\n\n", section);
    text += fmt::format(
        "Paragraph {} with **bold**, *italic*, ~~struck~~ and `code` text, plus a "
        "[link](https://example.com/{}) and a bare https://example.org/page/{} address.\n"
        "A second line of the same paragraph keeps going for a while to look like prose.\n\n",
        section, section, section);
    text += "- first item\n- second item with **bold**\n  - nested item\n- third item\n\n";
    text += "- [ ] open checklist item\n- [x] done checklist item\n\n";
    text += "1. one\n2. two\n3. three\n\n";
    text += "> A quoted remark\n> over two lines.\n\n";
    text += "```cpp\nint main() { return 0; }\n```\n\n";
    text += "| Name | Value |\n| --- | --- |\n| alpha | 1 |\n| beta | 2 |\n\n";
  }
  return text;
}

const std::string& oneMegabyteMarkdown() {
  static const std::string text = markdownOfSize(1 << 20);
  return text;
}

void BM_MarkdownImport1MB(benchmark::State& state) {
  const std::string& markdown = oneMegabyteMarkdown();
  std::size_t blocks = 0;
  for (auto _ : state) {
    json document = markdownToDocument(markdown);
    blocks = document["content"].size();
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * markdown.size()));
  state.counters["markdown_KiB"] = static_cast<double>(markdown.size()) / 1024.0;
  state.counters["blocks"] = static_cast<double>(blocks);
}

// The export op: the stored JSON text parsed, then written as Markdown.
void BM_MarkdownExport1MB(benchmark::State& state) {
  const std::string stored = markdownToDocument(oneMegabyteMarkdown()).dump();
  std::size_t outBytes = 0;
  for (auto _ : state) {
    const std::string text = projectMarkdownText("Benchmark", json::parse(stored));
    outBytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * outBytes));
  state.counters["json_KiB"] = static_cast<double>(stored.size()) / 1024.0;
  state.counters["markdown_KiB"] = static_cast<double>(outBytes) / 1024.0;
}

// The writing side only, from a parsed document.
void BM_DocToMarkdown1MB(benchmark::State& state) {
  const json document = markdownToDocument(oneMegabyteMarkdown());
  for (auto _ : state) benchmark::DoNotOptimize(docToMarkdown(document));
}

constexpr int kLines = 10'000;
constexpr int kTaskEvery = 20;  // one line in 20 holds a task span

struct SaveMessage {
  std::string frame;  // the channel message as the page sends it
  std::vector<TaskSpan> spans;
};

// A 10,000-line document (one paragraph per line, every 20th holding a task
// span) as the `document.save` message the editor sends, edited in `edit`.
SaveMessage saveMessage(const std::string& projectId, int edit) {
  json content = json::array();
  json spans = json::array();
  std::vector<TaskSpan> spanList;
  content.push_back({{"type", "heading"}, {"attrs", {{"level", 1}}},
                     {"content", {{{"type", "text"}, {"text", "Long document"}}}}});
  for (int line = 0; line < kLines; ++line) {
    const std::string text = fmt::format("Line {} of the long document, edit {}, with some words. ", line,
                                         line == kLines / 2 ? edit : 0);
    json inline_ = json::array({{{"type", "text"}, {"text", text}}});
    if (line % kTaskEvery == 0) {
      const std::string taskId = fmt::format("task-{:06}", line);
      const std::string markId = fmt::format("mark-{:06}", line);
      const std::string taskText = fmt::format("Task on line {}", line);
      inline_.push_back({{"type", "text"}, {"text", taskText},
                         {"marks", {{{"type", "taskHighlight"},
                                     {"attrs", {{"taskId", taskId}, {"markId", markId}}}}}}});
      spans.push_back({{"taskId", taskId}, {"markId", markId}, {"text", taskText}});
      spanList.push_back({taskId, markId, taskText, {}});
    }
    content.push_back({{"type", "paragraph"}, {"content", std::move(inline_)}});
  }
  const json message = {{"id", 1},
                        {"op", "document.save"},
                        {"args", {{"projectId", projectId},
                                  {"content", {{"type", "doc"}, {"content", std::move(content)}}},
                                  {"spans", std::move(spans)}}}};
  return {message.dump(), std::move(spanList)};
}

void BM_SaveAndReconcile10kLines(benchmark::State& state) {
  WorkspaceShape shape;
  shape.projects = 10;
  shape.tasks = 100;
  const auto database = benchDataDirectory() / "work-document-save.sqlite";
  copyDatabase(workspaceDatabase(shape, benchDataDirectory()), database);
  EngineHarness engine(database, shape.timezone);
  engine.hydrate();
  ProjectStore& store = engine.store();
  const std::string projectId = store.addProject("Long document");
  const SaveMessage first = saveMessage(projectId, 0);
  for (const TaskSpan& span : first.spans) store.addTask(projectId, span.taskId, span.text, span.markId);
  engine.settle();
  DetachedTaskRegistry registry;

  // Two versions alternate, as typing changes the document between saves.
  const std::vector<SaveMessage> messages = {saveMessage(projectId, 1), saveMessage(projectId, 2)};
  std::size_t turn = 0;
  for (auto _ : state) {
    const SaveMessage& message = messages[turn++ % messages.size()];
    const json frame = json::parse(message.frame);
    const json& args = frame["args"];
    store.updateProjectContent(args["projectId"].get<std::string>(), JsonText::fromJson(args["content"]));
    auto result = reconcileTasks(store, registry, projectId, message.spans);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    engine.settle();
    state.ResumeTiming();
  }
  state.counters["message_KiB"] = static_cast<double>(messages[0].frame.size()) / 1024.0;
  state.counters["tasks"] = static_cast<double>(first.spans.size());
}

// The same change saved as its one changed block (`document.saveBlocks`):
// the message parsed, the block spliced into the stored text of the last save
// (BlockDocument), the document stored, the tasks reconciled.
void BM_SaveBlocksAndReconcile10kLines(benchmark::State& state) {
  WorkspaceShape shape;
  shape.projects = 10;
  shape.tasks = 100;
  const auto database = benchDataDirectory() / "work-document-save-blocks.sqlite";
  copyDatabase(workspaceDatabase(shape, benchDataDirectory()), database);
  EngineHarness engine(database, shape.timezone);
  engine.hydrate();
  ProjectStore& store = engine.store();
  const std::string projectId = store.addProject("Long document");
  const SaveMessage first = saveMessage(projectId, 0);
  for (const TaskSpan& span : first.spans) store.addTask(projectId, span.taskId, span.text, span.markId);
  std::optional<BlockDocument> stored = BlockDocument::fromJson(json::parse(first.frame)["args"]["content"]);
  store.updateProjectContent(projectId, stored->text());
  engine.settle();
  DetachedTaskRegistry registry;

  // The changed line is block kLines / 2 + 1 (after the title heading).
  const json whole = json::parse(saveMessage(projectId, 1).frame);
  const json& changed = whole["args"]["content"]["content"][kLines / 2 + 1];
  json message = {{"id", 1}, {"op", "document.saveBlocks"}, {"args", whole["args"]}};
  message["args"].erase("content");
  message["args"]["changes"] = json::array({{{"from", kLines / 2 + 1}, {"to", kLines / 2 + 2}, {"blocks", {changed}}}});
  const std::string frame = message.dump();
  const BlockDocument::Relabel noMentions = [](const json&) { return std::optional<json>(); };
  for (auto _ : state) {
    const json parsed = json::parse(frame);
    const json& change = parsed["args"]["changes"][0];
    const std::vector<BlockReplacement> changes = {
        {change["from"].get<std::size_t>(), change["to"].get<std::size_t>(), change["blocks"].get<std::vector<json>>()}};
    stored = stored->withReplaced(changes, noMentions);
    store.updateProjectContent(projectId, stored->text());
    auto result = reconcileTasks(store, registry, projectId, first.spans);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    engine.settle();
    state.ResumeTiming();
  }
  state.counters["message_KiB"] = static_cast<double>(frame.size()) / 1024.0;
  state.counters["document_KiB"] = static_cast<double>(stored->text().str().size()) / 1024.0;
}

// Only the reconciliation (the `document.reconcileTasks` op after an edit).
void BM_Reconcile10kLines(benchmark::State& state) {
  WorkspaceShape shape;
  shape.projects = 10;
  shape.tasks = 100;
  const auto database = benchDataDirectory() / "work-document-reconcile.sqlite";
  copyDatabase(workspaceDatabase(shape, benchDataDirectory()), database);
  EngineHarness engine(database, shape.timezone);
  engine.hydrate();
  ProjectStore& store = engine.store();
  const std::string projectId = store.addProject("Long document");
  const SaveMessage message = saveMessage(projectId, 0);
  for (const TaskSpan& span : message.spans) store.addTask(projectId, span.taskId, span.text, span.markId);
  engine.settle();
  DetachedTaskRegistry registry;
  for (auto _ : state) benchmark::DoNotOptimize(reconcileTasks(store, registry, projectId, message.spans));
}

}  // namespace

BENCHMARK(BM_MarkdownImport1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkdownExport1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocToMarkdown1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReconcile10kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBlocksAndReconcile10kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reconcile10kLines)->Unit(benchmark::kMicrosecond);

}  // namespace veltra::bench

BENCHMARK_MAIN();
