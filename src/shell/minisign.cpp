/*
 * Reads minisign public keys and signature files and checks a file against them with libsodium.
 * The parsers split text into trimmed, non-blank lines, decode the Base64 ones and copy fixed-size
 * fields out of the bytes; the line views point into the caller's text, while the results own
 * their data. verifyMinisignFile() then compares key ids, checks the signature over the file or
 * its digest, and last the signature over the comment. Each step must succeed before the next one
 * runs, and the first failure is returned as text.
 */
#include "shell/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace veltra {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Base64 turns four characters into three bytes, so a buffer as long as the text is large
  // enough. Spaces, tabs and line ends are skipped; with no end pointer given, any other stray
  // character makes the decoding fail.
  std::vector<std::uint8_t> bytes(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// Blank lines are dropped, so "a\r\n\n b" gives "a" and "b". The views are valid only as long as
// the buffer behind the text.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    if (!line.empty()) result.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

// The key line "Ed" + key id + 32-byte key, in Base64.
std::optional<MinisignPublicKey> keyFromLine(std::string_view line) {
  const auto bytes = fromBase64(line);
  // 2 + 8 + 32 = 42 bytes. The size is tested first because the indexing and the copies below rely
  // on it.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  MinisignPublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.keyId.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

std::optional<MinisignPublicKey> keyFromFile(std::string_view text) {
  for (const std::string_view line : lines(text)) {
    // The first line that is not a comment decides; later lines are not tried.
    if (!line.starts_with(kUntrusted)) return keyFromLine(line);
  }
  return std::nullopt;
}

bool verifyDetached(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message, std::size_t length,
                    const MinisignPublicKey& key) {
  return crypto_sign_verify_detached(signature.data(), message, length, key.key.data()) == 0;
}

// BLAKE2b-512 of the file, or nullopt when it cannot be read.
std::optional<std::array<std::uint8_t, 64>> fileDigest(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 64);
  std::vector<char> chunk(64 * 1024);
  // The last read usually comes up short and ends the loop, but its bytes still count: 150 KiB is
  // hashed as 64, 64 and 22 KiB. An empty file gives the digest of no bytes.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = in.gcount();
    if (got > 0) crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                                           static_cast<unsigned long long>(got));
  }
  if (in.bad()) return std::nullopt;
  std::array<std::uint8_t, 64> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

std::optional<std::string> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<MinisignPublicKey> parseMinisignPublicKey(std::string_view text) {
  text = trimmed(text);
  if (auto key = keyFromLine(text)) return key;
  if (text.starts_with(kUntrusted)) return keyFromFile(text);
  const auto decoded = fromBase64(text);
  if (!decoded) return std::nullopt;
  return keyFromFile(std::string_view(reinterpret_cast<const char*>(decoded->data()), decoded->size()));
}

std::variant<MinisignSignature, std::string> parseMinisignSignature(std::string_view text) {
  const auto all = lines(text);
  if (all.size() != 4 || !all[0].starts_with(kUntrusted) || !all[2].starts_with(kTrusted)) {
    return std::string("not a minisign signature");
  }
  const auto signature = fromBase64(all[1]);
  // 2 + 8 + 64 = 74 bytes: algorithm, key id, signature. The code below indexes into them without
  // another size check.
  if (!signature || signature->size() != 74) return std::string("the signature line is malformed");
  MinisignSignature parsed;
  if ((*signature)[0] != 'E' || ((*signature)[1] != 'd' && (*signature)[1] != 'D')) {
    return std::string("unknown signature algorithm");
  }
  parsed.prehashed = (*signature)[1] == 'D';
  std::copy_n(signature->begin() + 2, 8, parsed.keyId.begin());
  std::copy_n(signature->begin() + 10, 64, parsed.signature.begin());
  parsed.trustedComment = std::string(all[2].substr(kTrusted.size()));
  const auto global = fromBase64(all[3]);
  if (!global || global->size() != 64) return std::string("the trusted comment's signature is malformed");
  std::copy_n(global->begin(), 64, parsed.globalSignature.begin());
  return parsed;
}

std::optional<std::string> verifyMinisignFile(const std::filesystem::path& path, const MinisignSignature& signature,
                                              const MinisignPublicKey& key) {
  // Must come before the other libsodium calls here; a repeated call returns 1, which is not an
  // error.
  if (sodium_init() < 0) return "the signature library did not start";
  // Compared before the file is opened, so a different key is reported as such and not as a
  // mismatch with the file.
  if (signature.keyId != key.keyId) return "signed with another key";
  bool fileVerified = false;
  if (signature.prehashed) {
    const auto digest = fileDigest(path);
    if (!digest) return "the file cannot be read";
    fileVerified = verifyDetached(signature.signature, digest->data(), digest->size(), key);
  } else {
    const auto bytes = fileBytes(path);
    if (!bytes) return "the file cannot be read";
    fileVerified = verifyDetached(signature.signature, reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                  bytes->size(), key);
  }
  if (!fileVerified) return "the signature does not match the file";
  // The second signature covers the 64 signature bytes followed by the comment, so a 20-byte
  // comment makes an 84-byte message. That ties the comment to this signature: one copied from
  // another signature file fails here.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (!verifyDetached(signature.globalSignature, global.data(), global.size(), key)) {
    return "the trusted comment's signature does not verify";
  }
  return std::nullopt;
}

}  // namespace veltra
