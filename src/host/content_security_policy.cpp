/*
 * Builds the policy header text, with one hash source for each inline script found in the index
 * page. The page is scanned for script elements, the text of each inline one is hashed, and the
 * results are placed after 'self' in script-src.
 */
#include "host/content_security_policy.h"

#include <array>

#include <fmt/format.h>
#include <sodium.h>

namespace veltra {

namespace {

// The texts of the <script> elements without a src attribute.
std::string inlineScriptSources(std::string_view html) {
  // Each source starts with a space, so the list can follow 'self' directly; with no inline
  // scripts it stays empty and the policy is still well formed.
  std::string sources;
  std::size_t from = 0;
  while ((from = html.find("<script", from)) != std::string_view::npos) {
    const std::size_t tagEnd = html.find('>', from);
    if (tagEnd == std::string_view::npos) break;
    const std::string_view tag = html.substr(from, tagEnd - from);
    const std::size_t close = html.find("</script>", tagEnd);
    if (close == std::string_view::npos) break;
    // The space before src keeps an attribute such as data-src= from counting as one.
    if (tag.find(" src=") == std::string_view::npos) {
      // Takes exactly the text between the tags: `<script>a()</script>` hashes `a()`. Whitespace
      // counts too, since the browser hashes the same text and a single differing byte blocks the
      // script.
      sources += ' ' + scriptHashSource(html.substr(tagEnd + 1, close - tagEnd - 1));
    }
    from = close;
  }
  return sources;
}

}  // namespace

std::string scriptHashSource(std::string_view scriptText) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(scriptText.data()),
                     scriptText.size());
  // Base64 of the 32-byte digest takes 44 characters plus the terminating zero, which lets the
  // buffer be formatted as a C string below.
  std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES,
                                             sodium_base64_VARIANT_ORIGINAL)>
      encoded{};
  sodium_bin2base64(encoded.data(), encoded.size(), digest.data(), digest.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  return fmt::format("'sha256-{}'", encoded.data());
}

std::string contentSecurityPolicy(std::string_view indexHtml, unsigned short port) {
  // 'self' covers ws: of the same host and port in current engines; the
  // WebSocket addresses are also named for engines that predate that rule.
  return fmt::format(
      "default-src 'self'; script-src 'self'{0}; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: https:; font-src 'self' data:; "
      "connect-src 'self' ws://127.0.0.1:{1} ws://localhost:{1}; object-src 'none'; "
      "base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
      inlineScriptSources(indexHtml), port);
}

}  // namespace veltra
