/*
 * Turns a parsed HTML element into a rule naming the document node or mark it stands for.
 * classifyElement picks the rule by tag and passes links, marks, spans, divs, code blocks and
 * table cells to helpers that read attributes and inline style through ElementView.
 * styleMarkChanges separately reports the marks that an element's CSS sets or clears, whatever its
 * tag. visibleText collects bare text and shares classifyElement's list of dropped tags, so both
 * leave out the same elements below the starting node. Nothing is stored between calls.
 */
#include "documents/html_element_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/css_color.h"
#include "documents/html_cleanup.h"
#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of non-ASCII text can be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Used by both classifyElement and visibleText, so adding a tag here removes it from the document
// and from the plain text alike.
bool isDroppedWithContent(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEMPLATE:
      return true;
    default:
      return false;
  }
}

// classifyElement asks this only for tags without a case of their own. A tag listed here puts its
// content in separate blocks; one that is not listed lets its content run on with the text around
// it.
bool isBlockLevelTag(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_CAPTION: case GUMBO_TAG_CENTER: case GUMBO_TAG_DD:
    case GUMBO_TAG_DIV: case GUMBO_TAG_DL:
    case GUMBO_TAG_DT: case GUMBO_TAG_FIELDSET: case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER: case GUMBO_TAG_FORM:
    case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_MAIN: case GUMBO_TAG_MENU: case GUMBO_TAG_NAV:
    case GUMBO_TAG_OUTPUT: case GUMBO_TAG_SECTION: case GUMBO_TAG_TFOOT:
      return true;
    default:
      return false;
  }
}

// parseInt-like reading: optional sign and leading digits, clamped.
std::optional<long long> leadingInteger(std::string_view text) {
  text = trimText(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long value = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // Clamping at every digit keeps the value at or below 1,000,000,000 before the next
    // multiplication, so input of any length cannot overflow. "12px" gives 12, "-3" gives -3 and
    // "px" gives nullopt.
    value = std::min<long long>(value * 10 + (c - '0'), 1'000'000'000);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

// Width and height attributes count only when they are all digits.
json pixelSize(const std::optional<std::string>& text) {
  // At most nine digits, so std::stoll cannot go out of range. "640" gives 640, while "50%", "0"
  // and an empty value give null.
  if (!text || text->empty() || text->size() > 9) return nullptr;
  if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return nullptr;
  const long long value = std::stoll(*text);
  return value > 0 ? json(value) : json(nullptr);
}

json optionalText(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

json cellAttrs(const ElementView& el) {
  // A span that is missing, unreadable or below 1 counts as 1.
  const auto span = [&](const char* name) {
    const auto value = el.attr(name) ? leadingInteger(*el.attr(name)) : std::nullopt;
    return value && *value >= 1 ? *value : 1LL;
  };
  json attrs{{"colspan", span("colspan")}, {"rowspan", span("rowspan")}, {"colwidth", nullptr}};
  if (const auto widths = el.attr("colwidth")) {
    json list = json::array();
    std::size_t start = 0;
    // The test is <= so that a trailing comma still yields an empty last piece, which then rejects
    // the list: "120,80" gives [120, 80], but "120," gives null. Without a further comma, min
    // turns npos into the size, and the next start lies past the end and stops the loop.
    while (start <= widths->size()) {
      const std::size_t comma = std::min(widths->find(',', start), widths->size());
      const auto width = leadingInteger(std::string_view(*widths).substr(start, comma - start));
      if (!width || *width < 1) {
        // One bad width discards all of them, because the remaining ones could no longer be
        // matched to their columns.
        list = nullptr;
        break;
      }
      list.push_back(*width);
      start = comma + 1;
    }
    // Widths are kept only when there is exactly one per spanned column: [120, 80] needs a colspan
    // of 2, otherwise colwidth stays null.
    if (list.is_array() && static_cast<long long>(list.size()) == attrs["colspan"].get<long long>()) {
      attrs["colwidth"] = list;
    }
  }
  const auto fill = el.style("background-color");
  attrs["backgroundColor"] = optionalText(fill ? cssColorOrNull(*fill) : std::nullopt);
  static constexpr std::array<std::pair<const char*, const char*>, 4> kBorders = {
      {{"data-bt", "borderTop"}, {"data-br", "borderRight"}, {"data-bb", "borderBottom"}, {"data-bl", "borderLeft"}}};
  for (const auto& [attribute, name] : kBorders) {
    const auto value = el.attr(attribute);
    // Any other border value, or none, becomes null instead of being passed through.
    const bool known = value && (*value == "thin" || *value == "dashed" || *value == "thick" || *value == "double");
    attrs[name] = known ? json(*value) : json(nullptr);
  }
  return attrs;
}

ElementRule linkRule(const ElementView& el) {
  const auto href = el.attr("href");
  // An anchor without an accepted address keeps its text and loses only the link.
  if (!href || !isAllowedLinkAddress(*href)) return {RuleKind::Transparent, "", {}};
  json attrs{{"href", *href}};
  // Absent attributes are left out of `attrs` and not set to null, unlike those that go through
  // optionalText.
  for (const char* name : {"target", "rel", "class", "title"}) {
    if (const auto value = el.attr(name)) attrs[name] = *value;
  }
  return {RuleKind::Mark, "link", attrs};
}

ElementRule markRule(const ElementView& el, bool keepTaskMarks) {
  // Tested before any colour is read, so a task highlight never turns into an ordinary highlight.
  // When task marks are not wanted, its text stays without a mark from this element.
  if (el.hasAttr("data-task-id") || el.hasClass("task-highlight")) {
    if (!keepTaskMarks) return {RuleKind::Transparent, "", {}};
    return {RuleKind::Mark, "taskHighlight",
            json{{"taskId", optionalText(el.attr("data-task-id"))}, {"markId", optionalText(el.attr("data-mark-id"))}}};
  }
  auto color = el.attr("data-color");
  // The inline background is a fallback for a missing or empty data-color only. A data-color that
  // cssColorOrNull turns down gives a null colour, even if the style holds a usable one.
  if (!color || color->empty()) color = el.style("background-color");
  return {RuleKind::Mark, "highlight", json{{"color", optionalText(color ? cssColorOrNull(*color) : std::nullopt)}}};
}

ElementRule spanRule(const ElementView& el) {
  // The callout's icon as older versions drew it inside the callout: an
  // attribute of the callout, not content.
  if (el.hasClass("editor-callout-emoji")) return {RuleKind::Ignore, "", {}};
  // A mention becomes a leaf, so its label is taken from data-label and not from the text inside
  // the span.
  if (el.hasAttr("data-task-mention")) {
    return {RuleKind::Leaf, "taskMention",
            json{{"taskId", optionalText(el.attr("data-task-id"))}, {"label", optionalText(el.attr("data-label"))}}};
  }
  const auto style = el.style("color");
  auto color = style ? cssColorOrNull(*style) : std::nullopt;
  // The textStyle mark carries nothing but a colour, so a span without a usable one only passes
  // its content on.
  if (!color) return {RuleKind::Transparent, "", {}};
  return {RuleKind::Mark, "textStyle", json{{"color", *color}}};
}

ElementRule divRule(const ElementView& el) {
  const auto dataType = el.attr("data-type");
  // Comparing an optional with a string is false when the optional is empty, so a div without
  // data-type falls through to the last rule.
  if (dataType == "callout") {
    json attrs = json::object();
    if (const auto emoji = el.attr("data-emoji")) attrs["emoji"] = *emoji;
    return {RuleKind::BlockContainer, "callout", attrs};
  }
  if (dataType == "detailsContent") return {RuleKind::BlockContainer, "detailsContent", {}};
  return {RuleKind::BlockBoundary, "", {}};
}

ElementRule codeBlockRule(const ElementView& el) {
  json language = nullptr;
  // The language is read from the class of the first child element, not from the pre itself. A
  // child with class "hljs language-cpp" gives "cpp"; with no such class the language stays null.
  if (const GumboNode* first = el.firstElementChild()) {
    if (const auto classes = ElementView(first).attr("class")) {
      std::size_t start = 0;
      while (start < classes->size()) {
        std::size_t end = classes->find_first_of(" \t\n\r\f", start);
        if (end == std::string::npos) end = classes->size();
        const std::string_view name = std::string_view(*classes).substr(start, end - start);
        // The prefix has nine characters, so the size test skips a bare "language-" and the search
        // goes on to the next class.
        if (name.starts_with("language-") && name.size() > 9) {
          language = std::string(name.substr(9));
          break;
        }
        start = end + 1;
      }
    }
  }
  return {RuleKind::CodeBlock, "codeBlock", json{{"language", language}}};
}

}  // namespace

// A present but empty attribute gives an empty string and not nullopt. hasAttr relies on this to
// recognise attributes written without a value, such as `open`.
std::optional<std::string> ElementView::attr(const char* name) const {
  const GumboAttribute* attribute = gumbo_get_attribute(&node_->v.element.attributes, name);
  if (attribute == nullptr) return std::nullopt;
  return std::string(attribute->value);
}

bool ElementView::hasClass(std::string_view name) const {
  const auto classes = attr("class");
  if (!classes) return false;
  std::size_t start = 0;
  while (start < classes->size()) {
    std::size_t end = classes->find_first_of(" \t\n\r\f", start);
    if (end == std::string::npos) end = classes->size();
    // Whole names are compared, so "task-highlight-old" does not match "task-highlight". Repeated
    // spaces only produce empty pieces, which match no real class name.
    if (std::string_view(*classes).substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

std::optional<std::string> ElementView::style(std::string_view property) const {
  const auto text = attr("style");
  if (!text) return std::nullopt;
  std::optional<std::string> found;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find(';', start);
    if (end == std::string::npos) end = text->size();
    const std::string_view declaration = std::string_view(*text).substr(start, end - start);
    // Splits at the first colon, so further colons stay part of the value.
    const std::size_t colon = declaration.find(':');
    // Only the property name is lowered. The value keeps its case, so callers that compare
    // keywords must lower it themselves where case should not matter. "color: red; COLOR: Blue
    // !important" gives "Blue" for "color".
    if (colon != std::string_view::npos && lowerAscii(trimText(declaration.substr(0, colon))) == property) {
      std::string_view value = trimText(declaration.substr(colon + 1));
      if (const std::size_t bang = value.find("!important"); bang != std::string_view::npos) {
        value = trimText(value.substr(0, bang));
      }
      found = std::string(value);  // the last declaration wins
    }
    start = end + 1;
  }
  return found;
}

const GumboNode* ElementView::firstElementChild() const {
  const GumboVector& children = node_->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    // Text, comments and template nodes are passed over.
    if (child->type == GUMBO_NODE_ELEMENT) return child;
  }
  return nullptr;
}

ElementRule classifyElement(const ElementView& el, bool keepTaskMarks) {
  const GumboTag tag = el.tag();
  // Checked before the switch, so these tags cannot receive any other rule.
  if (isDroppedWithContent(tag)) return {RuleKind::Ignore, "", {}};
  switch (tag) {
    case GUMBO_TAG_P: return {RuleKind::Textblock, "paragraph", {}};
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3:
    case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
      // Relies on gumbo numbering H1 to H6 consecutively: H3 lies two after H1, which gives level
      // 3.
      return {RuleKind::Textblock, "heading", json{{"level", 1 + static_cast<int>(tag - GUMBO_TAG_H1)}}};
    case GUMBO_TAG_UL:
      // Only data-type counts here. Lists that HtmlCleanup found to be checklists through their
      // checkboxes are not considered, so a caller has to combine both answers.
      if (el.attr("data-type") == "taskList") return {RuleKind::List, "taskList", {}};
      return {RuleKind::List, "bulletList", {}};
    case GUMBO_TAG_OL: {
      // A missing or unreadable start becomes 1, while zero and negative numbers are kept.
      const auto start = el.attr("start") ? leadingInteger(*el.attr("start")) : std::nullopt;
      return {RuleKind::List, "orderedList", json{{"start", start.value_or(1)}, {"type", optionalText(el.attr("type"))}}};
    }
    case GUMBO_TAG_LI:
      if (el.attr("data-type") == "taskItem") {
        return {RuleKind::ListItem, "taskItem", json{{"checked", el.attr("data-checked") == "true"}}};
      }
      return {RuleKind::ListItem, "listItem", {}};
    case GUMBO_TAG_BLOCKQUOTE: return {RuleKind::BlockContainer, "blockquote", {}};
    case GUMBO_TAG_PRE: return codeBlockRule(el);
    case GUMBO_TAG_HR: return {RuleKind::Leaf, "horizontalRule", {}};
    case GUMBO_TAG_BR: return {RuleKind::Leaf, "hardBreak", {}};
    case GUMBO_TAG_IMG: {
      const auto src = el.attr("src");
      // Images accept more than links do: isAllowedLinkAddress refuses both data: and
      // veltra-image: because neither is on its scheme list, so they are admitted here. The
      // veltra-image prefix must match in exact case.
      const bool usable = src && (isAllowedLinkAddress(*src) || lowerAscii(*src).starts_with("data:") ||
                                  src->starts_with("veltra-image://"));
      if (!usable) return {RuleKind::Ignore, "", {}};
      return {RuleKind::Leaf, "image",
              json{{"src", *src}, {"alt", optionalText(el.attr("alt"))}, {"title", optionalText(el.attr("title"))},
                   {"width", pixelSize(el.attr("width"))}, {"height", pixelSize(el.attr("height"))}}};
    }
    case GUMBO_TAG_TABLE: return {RuleKind::Table, "table", {}};
    case GUMBO_TAG_TR: return {RuleKind::TableRow, "tableRow", {}};
    case GUMBO_TAG_TD: return {RuleKind::BlockContainer, "tableCell", cellAttrs(el)};
    case GUMBO_TAG_TH: return {RuleKind::BlockContainer, "tableHeader", cellAttrs(el)};
    case GUMBO_TAG_DETAILS: return {RuleKind::Details, "details", json{{"open", el.hasAttr("open")}}};
    case GUMBO_TAG_SUMMARY: return {RuleKind::Summary, "detailsSummary", {}};
    case GUMBO_TAG_DIV: return divRule(el);
    case GUMBO_TAG_SPAN: return spanRule(el);
    case GUMBO_TAG_STRONG: return {RuleKind::Mark, "bold", {}};
    case GUMBO_TAG_B: {
      // A b element whose own style sets normal weight adds no bold, and its content is kept.
      const auto weight = el.style("font-weight");
      if (weight == "normal" || weight == "400") return {RuleKind::Transparent, "", {}};
      return {RuleKind::Mark, "bold", {}};
    }
    case GUMBO_TAG_EM: case GUMBO_TAG_I: return {RuleKind::Mark, "italic", {}};
    case GUMBO_TAG_U: return {RuleKind::Mark, "underline", {}};
    case GUMBO_TAG_S: case GUMBO_TAG_DEL: case GUMBO_TAG_STRIKE: return {RuleKind::Mark, "strike", {}};
    case GUMBO_TAG_CODE: return {RuleKind::Mark, "code", {}};
    case GUMBO_TAG_A: return linkRule(el);
    case GUMBO_TAG_MARK: return markRule(el, keepTaskMarks);
    default:
      // An unknown tag never loses its content; the only question is whether that content starts
      // blocks of its own.
      return {isBlockLevelTag(tag) ? RuleKind::BlockBoundary : RuleKind::Transparent, "", {}};
  }
}

std::vector<StyleMarkChange> styleMarkChanges(const ElementView& el) {
  std::vector<StyleMarkChange> changes;
  if (const auto weight = el.style("font-weight")) {
    const std::string value = lowerAscii(*weight);
    // Numeric weights are bold from 500 to 900: "600" adds the mark and "400" clears it, while
    // "300" and "1000" do neither.
    const bool numericBold = value.size() >= 3 && value[0] >= '5' && value[0] <= '9' &&
                             std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (value == "bold" || value == "bolder" || numericBold) changes.push_back({"bold", true});
    if (value == "normal" || value == "400") changes.push_back({"bold", false});
  }
  if (const auto fontStyle = el.style("font-style")) {
    const std::string value = lowerAscii(*fontStyle);
    if (value == "italic") changes.push_back({"italic", true});
    if (value == "normal") changes.push_back({"italic", false});
  }
  // Decorations are only ever added, so "none" clears nothing. "underline line-through" adds two
  // marks, and an element that sets both properties can report the same mark twice.
  for (const char* property : {"text-decoration", "text-decoration-line"}) {
    const std::string value = lowerAscii(el.style(property).value_or(""));
    if (value.find("underline") != std::string::npos) changes.push_back({"underline", true});
    if (value.find("line-through") != std::string::npos) changes.push_back({"strike", true});
  }
  return changes;
}

std::string visibleText(const GumboNode* root, const HtmlCleanup* cleanup) {
  std::string text;
  std::vector<const GumboNode*> stack{root};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
      // Pieces are joined without a separator, so two neighbouring paragraphs "a" and "b" give
      // "ab".
      text += node->v.text.text;
      continue;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    // The starting node is exempt, so calling this on a style element, for example, still returns
    // its text.
    if (node != root && isDroppedWithContent(node->v.element.tag)) continue;
    // Only the presence of `cleanup` matters here; its recorded decisions are not consulted.
    // Without it an image adds nothing, as it has no text below it.
    if (cleanup != nullptr && node->v.element.tag == GUMBO_TAG_IMG) {
      text += HtmlCleanup::imageText(node);
      continue;
    }
    const GumboVector& children = node->v.element.children;
    // Reversed, so that the stack hands the children back in document order.
    for (unsigned i = children.length; i-- > 0;) stack.push_back(static_cast<const GumboNode*>(children.data[i]));
  }
  return text;
}

bool isAllowedLinkAddress(std::string_view href) {
  std::string compact;
  for (const char c : href) {
    // Spaces and control characters are removed everywhere, not just at the ends, because browsers
    // ignore tabs and line breaks inside an address. "java", a tab and "script:x" are therefore
    // judged as "javascript:x" and refused. The cast keeps non-ASCII bytes, which would be
    // negative where char is signed.
    if (static_cast<unsigned char>(c) > 0x20) compact.push_back(c);
  }
  compact = lowerAscii(compact);
  const std::size_t colon = compact.find(':');
  // No colon means no scheme, so the address is relative. Excluding position 0 also guarantees
  // that scheme[0] exists below.
  if (colon == std::string::npos || colon == 0) return true;
  const std::string_view scheme = std::string_view(compact).substr(0, colon);
  const bool isScheme = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                        std::all_of(scheme.begin(), scheme.end(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
                        });
  if (!isScheme) return true;  // "a/b:c" and the like are relative addresses
  static constexpr std::array<std::string_view, 10> kSchemes = {
      "http", "https", "ftp", "ftps", "mailto", "tel", "callto", "sms", "cid", "xmpp"};
  // Anything that reads as a scheme must be on the list: "MAILTO:x" passes after lowering, while
  // "foo:x" is refused.
  return std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
}

}  // namespace veltra
