/*
 * Moves pictures out of a document and back. Externalizing replaces each embedded data URL with a
 * reference made from its hash and returns the removed data as records; inlining looks the hashes
 * up and restores the data URLs. Both work on a copy of the document and share one node walk,
 * which follows `content` arrays.
 */
#include "core/image_references.h"

#include <sodium.h>

#include <array>
#include <unordered_set>

namespace veltra {

namespace {

// Visits every node object of a document (depth first, document order)
// without recursion, so deeply nested input cannot exhaust the stack.
template <typename Visit>
void forEachNode(nlohmann::json& root, const Visit& visit) {
  // These pointers reach into the document itself, so `visit` may change a node's attributes but
  // must not restructure arrays whose elements are still pending.
  std::vector<nlohmann::json*> pending{&root};
  while (!pending.empty()) {
    nlohmann::json* node = pending.back();
    pending.pop_back();
    if (!node->is_object()) continue;
    visit(*node);
    const auto content = node->find("content");
    if (content == node->end() || !content->is_array()) continue;
    // Pushed in reverse so that the first child is popped first: children A, B go on as B, A.
    for (auto child = content->rbegin(); child != content->rend(); ++child)
      pending.push_back(&*child);
  }
}

// The `src` text of an image node, or null.
nlohmann::json* imageSource(nlohmann::json& node) {
  const auto type = node.find("type");
  if (type == node.end() || *type != "image") return nullptr;
  const auto attrs = node.find("attrs");
  if (attrs == node.end() || !attrs->is_object()) return nullptr;
  const auto src = attrs->find("src");
  if (src == attrs->end() || !src->is_string()) return nullptr;
  return &*src;
}

}  // namespace

// Hashes the data URL's text, not the decoded picture, so the same bytes under another declared
// type get a different hash.
std::string imageHash(std::string_view dataUrl) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(dataUrl.data()),
                     dataUrl.size());
  // 32 digest bytes give 64 hex characters, plus one for the terminator that `sodium_bin2hex`
  // writes; the returned string leaves it out.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return std::string(hex.data(), crypto_hash_sha256_BYTES * 2);
}

std::string imageReference(std::string_view hash) {
  return std::string(kImageReferencePrefix) + std::string(hash);
}

bool isImageReference(std::string_view text) { return text.starts_with(kImageReferencePrefix); }

std::string_view imageReferenceHash(std::string_view text) {
  if (!isImageReference(text)) return {};
  return text.substr(kImageReferencePrefix.size());
}

ExternalizedDocument externalizeImages(const nlohmann::json& document, Millis now) {
  ExternalizedDocument result{document, {}};
  std::unordered_set<std::string> collected;
  forEachNode(result.document, [&](nlohmann::json& node) {
    nlohmann::json* src = imageSource(node);
    if (!src) return;
    const auto& text = src->get_ref<const std::string&>();
    if (!text.starts_with("data:")) return;
    std::string hash = imageHash(text);
    // A picture used twice yields one record, while both nodes get the reference. The record must
    // be made before `*src` is overwritten, because `text` refers to the string inside it. Its
    // size is that of the data URL text.
    if (collected.insert(hash).second) {
      result.images.push_back(ImageRecord{hash, text, static_cast<std::int64_t>(text.size()), now});
    }
    *src = imageReference(hash);
  });
  return result;
}

nlohmann::json inlineImages(const nlohmann::json& document,
                            const std::unordered_map<std::string, std::string>& dataByHash) {
  nlohmann::json result = document;
  forEachNode(result, [&](nlohmann::json& node) {
    nlohmann::json* src = imageSource(node);
    if (!src) return;
    const std::string_view hash = imageReferenceHash(src->get_ref<const std::string&>());
    if (hash.empty()) return;
    const auto it = dataByHash.find(std::string(hash));
    // A hash with no data keeps its reference in place, so the link to the picture is not lost.
    if (it != dataByHash.end()) *src = it->second;
  });
  return result;
}

}  // namespace veltra
