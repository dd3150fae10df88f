// Documents made from Markdown and from loose HTML, kept as fixtures in
// tests/fixtures/documents/ for the interface's tests, which load them into
// the editor's schema. These tests keep each fixture equal to what the engine
// makes today; VELTRA_WRITE_FIXTURES=1 rewrites them instead.
#include <string>

#include <gtest/gtest.h>

#include "documents/document_fixture_check.h"
#include "documents/document_schema.h"
#include "documents/html_to_document.h"
#include "documents/markdown_import.h"

namespace veltra {
namespace {

using nlohmann::json;

constexpr const char* kEveryMarkdownConstruct = R"(---
title: Front matter is dropped
---
# Release plan

Setext heading
--------------

A paragraph with **bold**, *italic*, ~~struck~~, `code`, a [link](https://example.com "Example"),
an autolink https://example.org and a hard break  
on the next line.

- bullet
  - nested bullet
- second

3. third
4. fourth

- [ ] open item
- [x] done item

A list mixing a checkbox and a plain item stays a bullet list:

- [ ] mixed
- plain

> A quote
>
> > nested quote

```ts extra words
const x: number = 1;
```

    indented code

---

| Name | Value |
|:-----|------:|
| a \| b | `1` |

![A picture](https://example.com/p.png)

<u>underlined</u> <mark>highlighted</mark> <span style="color: #3b82f6">blue</span>
<script>alert("dropped")</script>

<div data-type="callout" data-emoji="📌"><p>raw callout</p></div>
)";

constexpr const char* kLooseHtml = R"(
Stray text before any block <b>bold</b>
<li>stray item</li>
<div>a div <span>with span</span><section>and a section</section></div>
<p>image <img src="data:image/png;base64,AAAA" alt="inline" width="12"> inside a paragraph</p>
<ul><p>paragraph inside a list</p><li>real item</li></ul>
<table><td>cell without row</td></table>
<h2>heading <div>with a block</div> after</h2>
<font color="red">unknown element</font><noscript>dropped</noscript>
)";

TEST(MarkdownFixtures, EveryMarkdownConstruct) {
  test::checkDocumentFixture("markdown-every-construct", markdownToDocument(kEveryMarkdownConstruct));
}

TEST(MarkdownFixtures, LooseHtmlFitted) { test::checkDocumentFixture("html-loose-content", htmlToDocument(kLooseHtml)); }

}  // namespace
}  // namespace veltra
