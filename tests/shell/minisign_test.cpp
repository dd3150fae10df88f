#include "shell/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>

#include "core/storage_test_support.h"
#include "update_signature_test.h"

namespace veltra {
namespace {

using testing::readUpdateFixture;
using testing::updateFixture;

MinisignPublicKey key(const std::string& file) {
  const auto parsed = parseMinisignPublicKey(readUpdateFixture(file));
  EXPECT_TRUE(parsed) << file;
  return parsed.value_or(MinisignPublicKey{});
}

MinisignSignature signature(const std::string& text) {
  auto parsed = parseMinisignSignature(text);
  EXPECT_EQ(parsed.index(), 0u) << (parsed.index() == 1 ? std::get<1>(parsed) : "");
  return parsed.index() == 0 ? std::get<0>(parsed) : MinisignSignature{};
}

std::string base64(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

TEST(Minisign, ReadsTheKeyAsLineFileOrBase64OfTheFile) {
  const std::string file = readUpdateFixture("test.pub");
  const std::string line = file.substr(file.find('\n') + 1);
  const auto fromFile = parseMinisignPublicKey(file);
  ASSERT_TRUE(fromFile);
  for (const std::string& form : {line, base64(file)}) {
    const auto parsed = parseMinisignPublicKey(form);
    ASSERT_TRUE(parsed) << form;
    EXPECT_EQ(parsed->key, fromFile->key);
    EXPECT_EQ(parsed->keyId, fromFile->keyId);
  }
  EXPECT_EQ(base64(file).size(), 152u);  // how the build setting holds it
  for (const std::string& bad : {std::string(), std::string("RWQ"), base64("untrusted comment: x\nnot a key\n"),
                                 line.substr(0, line.size() - 4)}) {
    EXPECT_FALSE(parseMinisignPublicKey(bad)) << bad;
  }
}

TEST(Minisign, VerifiesPrehashedAndLegacySignatures) {
  const MinisignPublicKey trusted = key("test.pub");
  for (const char* file : {"payload.bin.minisig", "payload.bin.legacy.minisig"}) {
    const MinisignSignature parsed = signature(readUpdateFixture(file));
    EXPECT_EQ(parsed.prehashed, std::string(file) == "payload.bin.minisig");
    EXPECT_EQ(verifyMinisignFile(updateFixture("payload.bin"), parsed, trusted), std::nullopt) << file;
  }
}

TEST(Minisign, RefusesATamperedFileAnotherKeyAndAnAlteredTrustedComment) {
  testing::TempDir dir;
  const std::filesystem::path tampered = dir.file("payload.bin");
  std::string bytes = readUpdateFixture("payload.bin");
  bytes[0] ^= 1;
  std::ofstream(tampered, std::ios::binary) << bytes;
  const MinisignPublicKey trusted = key("test.pub");
  for (const char* file : {"payload.bin.minisig", "payload.bin.legacy.minisig"}) {
    const MinisignSignature parsed = signature(readUpdateFixture(file));
    EXPECT_TRUE(verifyMinisignFile(tampered, parsed, trusted)) << file;
    EXPECT_TRUE(verifyMinisignFile(updateFixture("payload.bin"), parsed, key("other.pub"))) << file;

    MinisignSignature otherComment = parsed;
    otherComment.trustedComment += " (altered)";
    EXPECT_TRUE(verifyMinisignFile(updateFixture("payload.bin"), otherComment, trusted)) << file;

    MinisignSignature sameIdOtherKey = parsed;  // a key id copied onto a forged key
    MinisignPublicKey forged = key("other.pub");
    forged.keyId = trusted.keyId;
    EXPECT_TRUE(verifyMinisignFile(updateFixture("payload.bin"), sameIdOtherKey, forged)) << file;
  }
  EXPECT_TRUE(verifyMinisignFile(dir.file("missing"), signature(readUpdateFixture("payload.bin.minisig")), trusted));
}

TEST(Minisign, RefusesMalformedSignatureFiles) {
  const std::string good = readUpdateFixture("payload.bin.minisig");
  const std::size_t second = good.find('\n') + 1;
  const std::size_t third = good.find('\n', second) + 1;
  const std::string cases[] = {
      "",
      "untrusted comment: x\n",
      good.substr(0, third),                                  // no trusted comment
      good.substr(0, second) + "RWQ=\n" + good.substr(third),  // short signature line
      good.substr(0, second) + base64(std::string(74, 'x')) + "\n" + good.substr(third),  // unknown algorithm
      good.substr(0, good.rfind('\n', good.size() - 2) + 1) + "AAAA\n",  // short global signature
  };
  for (const std::string& text : cases) EXPECT_EQ(parseMinisignSignature(text).index(), 1u) << text;
}

}  // namespace
}  // namespace veltra
