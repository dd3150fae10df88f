// The documents the engine produces are kept as fixtures in
// tests/fixtures/documents/, which the interface's tests load into the
// editor's schema. These tests keep the fixtures equal to what the engine
// makes today; VELTRA_WRITE_FIXTURES=1 rewrites them instead.
#include <string>

#include <gtest/gtest.h>

#include "core/seed_data.h"
#include "documents/document_fixture_check.h"
#include "documents/document_schema.h"
#include "documents/html_to_document.h"

namespace veltra {
namespace {

using nlohmann::json;

// Every node and mark type, the way a Markdown import or an assistant writes them.
constexpr const char* kEveryNodeHtml = R"(
<h1>Every node</h1>
<p>Plain <strong>bold</strong> <em>italic</em> <u>under</u> <s>struck</s> <code>code</code>
<a href="https://example.com">link</a> <span style="color: #ef4444">red</span>
<mark data-color="#fef08a" style="background-color: #fef08a">marked</mark>
<mark class="task-highlight" data-task-id="task-a" data-mark-id="mark-a"><strong>task</strong> text</mark>
<span data-task-mention data-task-id="task-a" data-label="task text">@task text</span><br>after break</p>
<h5>Level five</h5>
<ul><li><p>bullet</p><ul><li><p>nested</p></li></ul></li></ul>
<ol start="3"><li><p>third</p></li></ol>
<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>done item</p></li></ul>
<blockquote><p>quoted</p></blockquote>
<pre><code class="language-cpp">int main() {}</code></pre>
<hr>
<img src="veltra-image://0000000000000000000000000000000000000000000000000000000000000000" alt="pic" width="120" height="80">
<div data-type="callout" data-emoji="⚠️"><p>careful</p></div>
<details class="editor-details" open><summary>More</summary><div data-type="detailsContent"><p>hidden</p></div></details>
<table><tr><th colwidth="100"><p>Head</p></th><th><p>Two</p></th></tr>
<tr><td style="background-color: #bbf7d0" data-bt="thick"><p>cell</p></td><td colspan="1"><p>x</p></td></tr></table>
<p></p>
)";

TEST(DocumentFixtures, SeedDocumentsMatchTheirFixtures) {
  const std::vector<Project> projects = buildSeedProjects(1'700'000'000'000);
  ASSERT_FALSE(projects.empty());
  for (std::size_t i = 0; i < projects.size(); ++i) {
    if (projects[i].effectiveKind() != ProjectKind::Text) continue;
    test::checkDocumentFixture("seed-" + std::to_string(i + 1), projects[i].content.parse());
  }
}

TEST(DocumentFixtures, ParsedHtmlOfEveryNodeMatchesItsFixture) {
  test::checkDocumentFixture("engine-every-node", htmlToDocument(kEveryNodeHtml));
}

}  // namespace
}  // namespace veltra
