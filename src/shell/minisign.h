#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltra {

// Verification of files signed with minisign (Ed25519 signatures, over the
// file itself or, for the prehashed form, over its BLAKE2b-512 digest).

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers BLAKE2b-512 of the file
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;
  std::array<std::uint8_t, 64> globalSignature{};  // over the signature and the trusted comment
};

// The key in `text`: the Base64 key line ("RW..."), the whole public-key
// file, or that file in Base64 (how the build setting stores it). Nullopt
// when none of these holds an Ed25519 key.
std::optional<MinisignPublicKey> parseMinisignPublicKey(std::string_view text);

// The signature in the text of a .minisig file, or the reason it is not one.
std::variant<MinisignSignature, std::string> parseMinisignSignature(std::string_view text);

// Checks that the file at `path` carries `signature` by `key`: the key ids
// match, the file's signature verifies and so does the trusted comment's.
// Returns nullopt when it does, else why not. Reads the file whole for the
// legacy form (the caller bounds its size), in chunks for the prehashed one.
std::optional<std::string> verifyMinisignFile(const std::filesystem::path& path, const MinisignSignature& signature,
                                              const MinisignPublicKey& key);

}  // namespace veltra
