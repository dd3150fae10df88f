#pragma once

#include <gumbo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// HTML parsed as a document by the HTML5 tree builder, after the input was
// made valid UTF-8 and its nesting bounded (see limitHtmlNesting).

namespace veltra {

class ParsedHtml {
 public:
  explicit ParsedHtml(std::string_view html);

  // The tree points into the parsed text: neither may move.
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

  // The `html` element, or null when the parser gave up.
  const GumboNode* root() const { return output_ ? output_->root : nullptr; }
  // The `body` element, or null.
  const GumboNode* body() const;
  // The elements directly inside `body`, in order.
  std::vector<const GumboNode*> bodyElements() const;

 private:
  struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
  };

  const std::string input_;
  const std::unique_ptr<GumboOutput, OutputDeleter> output_;
};

}  // namespace veltra
