#include "import_export/chat_json_items.h"

#include <string>
#include <utility>
#include <vector>

namespace veltra {

namespace {

// Receives nlohmann's parse events and builds one item's tree at a time.
// Containers open in the item are kept as pointers: only the innermost one
// grows, so the pointers to its ancestors' members stay valid.
class ItemBuilder {
 public:
  explicit ItemBuilder(const std::function<void(ChatJson&&)>& visit) : visit_(visit) {}

  bool null() { return value(nullptr); }
  bool boolean(bool flag) { return value(flag); }
  bool number_integer(ChatJson::number_integer_t number) { return value(number); }
  bool number_unsigned(ChatJson::number_unsigned_t number) { return value(number); }
  bool number_float(ChatJson::number_float_t number, const ChatJson::string_t&) { return value(number); }
  bool string(ChatJson::string_t& text) { return value(std::move(text)); }
  bool binary(ChatJson::binary_t& bytes) { return value(ChatJson::binary(std::move(bytes))); }

  bool start_object(std::size_t) { return open(ChatJson::object()); }
  bool start_array(std::size_t) { return open(ChatJson::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(ChatJson::string_t& name) {
    key_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // The parsers never look deeper than a few dozen levels.
  static constexpr std::size_t kMaxDepth = 256;

  bool atItemLevel() const { return open_.empty(); }

  bool value(ChatJson scalar) {
    if (atItemLevel()) {
      visit_(std::move(scalar));
    } else {
      place(std::move(scalar));
    }
    return true;
  }

  ChatJson* place(ChatJson member) {
    ChatJson& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(member));
      return &parent.back();
    }
    ChatJson& slot = parent[key_];
    slot = std::move(member);
    return &slot;
  }

  bool open(ChatJson container) {
    if (++depth_ > kMaxDepth) return false;
    // The outermost array is the list of items: it is never built.
    if (depth_ == 1 && container.is_array()) {
      listed_ = true;
      return true;
    }
    if (atItemLevel()) {
      item_ = std::move(container);
      open_.push_back(&item_);
    } else {
      open_.push_back(place(std::move(container)));
    }
    return true;
  }

  bool close() {
    --depth_;
    if (atItemLevel()) return listed_;  // the list itself ends
    open_.pop_back();
    if (atItemLevel()) visit_(std::exchange(item_, nullptr));
    return true;
  }

  const std::function<void(ChatJson&&)>& visit_;
  ChatJson item_;
  std::vector<ChatJson*> open_;
  ChatJson::string_t key_;
  std::size_t depth_ = 0;
  bool listed_ = false;
};

}  // namespace

bool forEachChatJsonItem(std::string_view text, const std::function<void(ChatJson&&)>& visit) {
  ItemBuilder builder(visit);
  return ChatJson::sax_parse(text, &builder);
}

}  // namespace veltra
