/*
 * Rebuilds the data that a page streams to its own script as a flat table of values referring to
 * each other by index. First the string literals of the enqueue calls are decoded and joined, and
 * the first line of the result is parsed as the table. Then a resolver starts at entry 0 and
 * follows the indexes, producing a nested JSON value. It remembers finished entries, and it bounds
 * cycles, depth and total size, since a small table can describe a very large value.
 */
#include "import_export/chat_stream_table.h"

#include <string>
#include <vector>

namespace veltra {

namespace {

constexpr std::string_view kEnqueueCall = "streamController.enqueue(";
constexpr std::size_t kMaxResolvedValues = 1'000'000;
constexpr int kMaxResolveDepth = 200;

// The JavaScript string literal starting at `at` (a double quote), quotes
// included, or nullopt when it does not end.
std::optional<std::string_view> stringLiteralAt(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    // The character after a backslash is skipped, so in `"a\"b"` the inner quote does not end the
    // literal.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return text.substr(at, i - at + 1);
    }
  }
  return std::nullopt;
}

// Accepts whole numbers from 0 to size - 1: with a size of 3, 2 is an index while 3 and -1 are
// not. The range is checked in 64 bits before the value is narrowed to size_t.
std::optional<std::size_t> indexOf(const ChatJson& value, std::size_t size) {
  if (value.is_number_unsigned()) {
    const auto index = value.get<std::uint64_t>();
    if (index < size) return static_cast<std::size_t>(index);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto index = value.get<std::int64_t>();
    if (index >= 0 && static_cast<std::uint64_t>(index) < size) return static_cast<std::size_t>(index);
  }
  return std::nullopt;
}

// Resolves one table, which must outlive it. For example, `[{"_1":2},"title","Hi"]` becomes
// `{"title":"Hi"}`: the key "_1" takes its text from entry 1 and the value 2 leads to entry 2.
class TableResolver {
 public:
  explicit TableResolver(const ChatJson& table)
      : table_(table), resolved_(table.size()), sizes_(table.size()), state_(table.size(), State::Open) {}

  ChatJson entry(std::size_t index, int depth = 0) {
    if (state_[index] == State::Resolving) return nullptr;
    if (state_[index] == State::Done) {
      // A reused entry is copied: it counts against the budget again.
      count_ += sizes_[index];
      return count_ > kMaxResolvedValues ? ChatJson() : resolved_[index];
    }
    // Set before descending, so that a reference back to this entry is recognised as a cycle and
    // gives null instead of endless recursion.
    state_[index] = State::Resolving;
    const std::size_t before = count_;
    resolved_[index] = value(table_[index], depth);
    // The values counted while this entry was built, which is what another use of it will cost. In
    // `[[1,1],"a"]`, entry 1 has size 1, so the second reference adds 1 for the reference itself
    // and 1 for the copied text.
    sizes_[index] = count_ - before;
    state_[index] = State::Done;
    return resolved_[index];
  }

 private:
  enum class State { Open, Resolving, Done };

  ChatJson value(const ChatJson& raw, int depth) {
    // References count as well as the values they lead to, so long chains of them also use up the
    // budget.
    if (++count_ > kMaxResolvedValues || depth > kMaxResolveDepth) return nullptr;
    if (raw.is_number_integer() || raw.is_number_unsigned()) {
      const auto index = indexOf(raw, table_.size());
      return index ? entry(*index, depth + 1) : ChatJson();
    }
    if (raw.is_array()) {
      ChatJson list = ChatJson::array();
      for (const ChatJson& item : raw) list.push_back(value(item, depth + 1));
      return list;
    }
    if (raw.is_object()) {
      ChatJson object = ChatJson::object();
      for (const auto& [key, item] : raw.items()) object[keyOf(key)] = value(item, depth + 1);
      return object;
    }
    return raw;
  }

  std::string keyOf(std::string_view key) {
    if (key.starts_with('_')) key.remove_prefix(1);
    // Parsed without exceptions: a key such as "title" gives a discarded value, which is no
    // number, and is then kept as text.
    const ChatJson number = ChatJson::parse(key, nullptr, false);
    if (key.empty() || !(number.is_number_integer() || number.is_number_unsigned())) return std::string(key);
    const auto index = indexOf(number, table_.size());
    if (!index) return std::string(key);
    const ChatJson& named = table_[*index];
    // A key must be text, so an entry of another type is written out as JSON.
    return named.is_string() ? named.get<std::string>() : named.dump();
  }

  const ChatJson& table_;
  std::vector<ChatJson> resolved_;
  std::vector<std::size_t> sizes_;
  std::vector<State> state_;
  std::size_t count_ = 0;
};

}  // namespace

std::optional<ChatJson> streamedValueTable(std::string_view html) {
  std::string joined;
  bool found = false;
  for (std::size_t at = html.find(kEnqueueCall); at != std::string_view::npos;
       at = html.find(kEnqueueCall, at + 1)) {
    std::size_t start = at + kEnqueueCall.size();
    while (start < html.size() && (html[start] == ' ' || html[start] == '\n' || html[start] == '\t')) ++start;
    const auto literal = stringLiteralAt(html, start);
    // A call whose argument is no complete string literal is skipped, while a literal that ends
    // but does not decode gives up the whole table, because a piece missing from the middle would
    // corrupt the joined text.
    if (!literal) continue;
    const auto decoded = parseChatJson(*literal);
    if (!decoded || !decoded->is_string()) return std::nullopt;
    joined += decoded->get<std::string>();
    found = true;
  }
  if (!found) return std::nullopt;
  // The split comes after joining, since the first line may be spread over several calls. Without
  // a line feed the whole text is taken.
  const std::string_view firstLine = std::string_view(joined).substr(0, joined.find('\n'));
  auto table = parseChatJson(firstLine);
  if (!table || !table->is_array()) return std::nullopt;
  return table;
}

ChatJson resolveValueTable(const ChatJson& table) {
  if (!table.is_array() || table.empty()) return nullptr;
  return TableResolver(table).entry(0);
}

}  // namespace veltra
