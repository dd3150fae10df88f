// The clean-up pass of Markdown import written out as HTML: rendered HTML is
// parsed, and serialised back with the clean-up's decisions applied (checkbox
// lists to checklists, images to their Markdown). Import into a document walks
// the parsed tree directly instead (see RenderedMarkdown).

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/html_cleanup.h"
#include "documents/markdown_import.h"
#include "documents/parsed_html.h"
#include "documents/utf8_text.h"

namespace veltra {

namespace {

// Children of the body are at depth 1, so elements down to depth 400 keep their tags and deeper
// ones are reduced to text. This also bounds the recursion between children, serialize and
// element.
constexpr int kMaxSerializedDepth = 400;

// The node's data is a union: call this only for nodes that pass isElement, or for the body.
const GumboVector& childrenOf(const GumboNode* node) { return node->v.element.children; }

const GumboNode* childAt(const GumboVector& list, unsigned i) { return static_cast<const GumboNode*>(list.data[i]); }

bool isElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

// Gumbo has no normalised name for tags it doesn't know, so the name is cut out of the source
// text: <My-Tag x="1"> gives "my-tag". That text must still be alive here.
std::string tagName(const GumboNode* node) {
  const GumboElement& element = node->v.element;
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  std::string name(piece.data, piece.length);
  const std::size_t end = name.find_first_of(" \t\n\r\f/>");
  return lowerAscii(end == std::string::npos ? name : name.substr(0, end));
}

bool isVoid(GumboTag tag) {
  static constexpr std::array<GumboTag, 15> kTags = {
      GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BR, GUMBO_TAG_COL, GUMBO_TAG_EMBED,
      GUMBO_TAG_HR, GUMBO_TAG_IMG, GUMBO_TAG_INPUT, GUMBO_TAG_LINK, GUMBO_TAG_META,
      GUMBO_TAG_PARAM, GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR, GUMBO_TAG_KEYGEN};
  return std::find(kTags.begin(), kTags.end(), tag) != kTags.end();
}

// Text in these elements is written back as it is, because escaping would turn "a && b" in a
// script into "a &amp;&amp; b". Textarea and title are not listed: the parser decodes character
// references in them, so their text needs escaping again.
bool holdsRawText(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_XMP: case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_NOSCRIPT:
      return true;
    default:
      return false;
  }
}

// Escapes only what the place requires: a<b "c" becomes a&lt;b "c" as text and a<b &quot;c&quot;
// as an attribute value. Single quotes can stay because appendAttribute always writes double ones.
void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += inAttribute ? "<" : "&lt;"; break;
      case '>': out += inAttribute ? ">" : "&gt;"; break;
      case '"': out += inAttribute ? "&quot;" : "\""; break;
      default: out.push_back(c);
    }
  }
}

// Walks the tree depth first and appends to out_. The clean-up is asked about individual nodes, so
// it must have been built from the same tree. Use an instance once: innerHtml moves the result
// out.
class CleanupSerializer {
 public:
  explicit CleanupSerializer(const HtmlCleanup& cleanup) : cleanup_(cleanup) {}

  std::string innerHtml(const GumboNode* body) {
    children(body, 0);
    return std::move(out_);
  }

 private:
  void children(const GumboNode* node, int depth) {
    const GumboVector& list = childrenOf(node);
    for (unsigned i = 0; i < list.length; ++i) serialize(childAt(list, i), node, depth + 1);
  }

  void serialize(const GumboNode* node, const GumboNode* parent, int depth) {
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
        // A text node doesn't know its context; the parent's tag decides whether it is raw.
        if (isElement(parent) && holdsRawText(parent->v.element.tag)) {
          out_ += node->v.text.text;
        } else {
          appendEscaped(out_, node->v.text.text, false);
        }
        return;
      case GUMBO_NODE_CDATA:
        appendEscaped(out_, node->v.text.text, false);
        return;
      case GUMBO_NODE_COMMENT:
        return;  // comments carry nothing the document keeps
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        element(node, depth);
        return;
      default:
        return;
    }
  }

  void element(const GumboNode* node, int depth) {
    // Returning before anything is written drops the whole subtree, not just the tag.
    if (cleanup_.isRemoved(node)) return;
    const GumboTag tag = node->v.element.tag;
    // Comes before the depth check, so an image just past the limit still yields its Markdown
    // text.
    if (tag == GUMBO_TAG_IMG) {
      appendEscaped(out_, HtmlCleanup::imageText(node), false);
      return;
    }
    if (depth > kMaxSerializedDepth) {
      appendEscaped(out_, collapseHtmlWhitespace(textBelow(node)), false);
      return;
    }
    // Attributes the clean-up sets replace those of the same name in the source: a checked item
    // with data-type="x" is written with data-type="taskItem" and data-checked="true", and the old
    // value is skipped below.
    std::vector<std::pair<std::string, std::string>> extra;
    if (cleanup_.isChecklist(node)) extra.emplace_back("data-type", "taskList");
    if (const std::optional<bool> checked = cleanup_.checklistItemState(node)) {
      extra.emplace_back("data-type", "taskItem");
      extra.emplace_back("data-checked", *checked ? "true" : "false");
    }
    const std::string name = tagName(node);
    out_ += "<" + name;
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
      const bool overridden = std::any_of(extra.begin(), extra.end(),
                                          [&](const auto& pair) { return pair.first == attribute->name; });
      if (!overridden) appendAttribute(attribute->name, attribute->value);
    }
    for (const auto& [key, value] : extra) appendAttribute(key, value);
    out_ += ">";
    if (isVoid(tag)) return;
    const GumboVector& list = childrenOf(node);
    // An HTML parser drops one line feed directly after these start tags. "<pre>\n\nx" is parsed
    // as "\nx", so an extra line feed is written to keep the text the same on the next parse.
    if ((tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_LISTING) && list.length > 0 &&
        childAt(list, 0)->type == GUMBO_NODE_TEXT && childAt(list, 0)->v.text.text[0] == '\n') {
      out_ += "\n";
    }
    children(node, depth);
    out_ += "</" + name + ">";
  }

  void appendAttribute(const std::string& name, const std::string& value) {
    out_ += " " + name + "=\"";
    appendEscaped(out_, value, true);
    out_ += "\"";
  }

  // Uses its own stack instead of recursion, since the subtree below the depth limit may go down
  // much further. Children are pushed last to first so that they are popped in document order;
  // script, style and other raw text is left out.
  static std::string textBelow(const GumboNode* root) {
    std::string text;
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
      const GumboNode* node = stack.back();
      stack.pop_back();
      if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) text += node->v.text.text;
      if (!isElement(node) || holdsRawText(node->v.element.tag)) continue;
      const GumboVector& list = childrenOf(node);
      for (unsigned i = list.length; i-- > 0;) stack.push_back(childAt(list, i));
    }
    return text;
  }

  const HtmlCleanup& cleanup_;
  std::string out_;
};

}  // namespace

// `parsed` owns the nodes that the clean-up and the serializer point to, so it is declared first
// and destroyed last. The clean-up examines the tree from its root, but only the content of the
// body is written.
std::string postProcessHtml(std::string_view html) {
  const ParsedHtml parsed(html);
  const GumboNode* body = parsed.body();
  if (body == nullptr) return {};
  const HtmlCleanup cleanup(parsed.root());
  return CleanupSerializer(cleanup).innerHtml(body);
}

}  // namespace veltra
