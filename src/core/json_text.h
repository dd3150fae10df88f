#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltra {

// An immutable JSON text shared between copies of an entity. Documents and
// canvases are held this way: copying a project never copies its body, and the
// text can be written to storage or compared without re-serialising.
class JsonText {
 public:
  JsonText();  // the JSON text "null"
  explicit JsonText(std::string text);
  static JsonText fromJson(const nlohmann::json& value);

  const std::string& str() const { return *text_; }
  // Parses the text; a text that is not JSON yields a discarded value.
  nlohmann::json parse() const;
  bool isNull() const { return str() == "null"; }

  // Same text (cheap when both share the same buffer).
  friend bool operator==(const JsonText& a, const JsonText& b) {
    return a.text_ == b.text_ || *a.text_ == *b.text_;
  }
  bool sameBuffer(const JsonText& other) const { return text_ == other.text_; }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace veltra
