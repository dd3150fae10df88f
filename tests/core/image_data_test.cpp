/*
 * Checks that image data URLs are decoded by what their bytes are, that other input is refused,
 * and that image hashes have one strict form. Tiny picture headers go through a local base64
 * encoder into data URLs, and the decoder must give back the same bytes with a content type taken
 * from them. The same encoder feeds the plain base64 decoder, so the two directions are checked
 * against each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/base64.h"
#include "core/image_data.h"

namespace veltra {
namespace {

// The smallest real pictures of each kind this program accepts.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\0');
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + "JFIF";
const std::string kGif = "GIF89a" + std::string(8, '\0');
// The length is given because of the NUL bytes: without it the string would stop at the first one,
// after 5 bytes instead of 16.
const std::string kWebp = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16);

// Turns three bytes into four characters and pads the rest. For "hello" the loop makes aGVs from
// "hel", and the two bytes left over become bG8=.
std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Comparing i + 2 with the size, not i with size - 2, keeps the unsigned arithmetic from
  // wrapping on inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep a byte such as 0x89 from being sign-extended where char is signed, which
    // would spoil the higher bits of the group.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    // One byte left over gives two characters and "==", two bytes give three characters and "=".
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

TEST(ImageData, DecodesPicturesUnderTheTypeTheirBytesShow) {
  struct Case {
    std::string declared;
    std::string bytes;
    std::string served;
  };
  const Case cases[] = {{"image/png", kPng, "image/png"},
                        {"image/jpeg", kJpeg, "image/jpeg"},
                        {"image/jpg", kJpeg, "image/jpeg"},
                        {"IMAGE/GIF", kGif, "image/gif"},
                        {"image/webp", kWebp, "image/webp"},
                        // A mislabelled picture is still a picture, served as what it is.
                        {"image/png", kJpeg, "image/jpeg"}};
  for (const auto& c : cases) {
    const auto decoded = decodeImageDataUrl("data:" + c.declared + ";base64," + base64(c.bytes));
    // An assertion, since the next lines dereference the result.
    ASSERT_TRUE(decoded) << c.declared;
    EXPECT_EQ(decoded->contentType, c.served) << c.declared;
    EXPECT_EQ(decoded->bytes, c.bytes) << c.declared;
  }
}

TEST(ImageData, RefusesWhatIsNotAPicture) {
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><script>alert(1)</script></svg>";
  const std::string cases[] = {
      "data:image/svg+xml;base64," + base64(svg),
      "data:image/png;base64," + base64(svg),  // script posing as a PNG
      "data:text/html;base64," + base64(kPng),
      "data:image/png," + kPng,                // not base64
      "data:image/png;base64,iVBORw0K!!!!",    // broken base64
      "data:image/png;base64,",
      "https://example.com/a.png",
      "",
  };
  for (const auto& dataUrl : cases) EXPECT_FALSE(decodeImageDataUrl(dataUrl)) << dataUrl;

  std::string huge = "data:image/png;base64," + base64(kPng);
  huge.resize(kMaxImageDataUrlBytes + 1, 'A');
  EXPECT_FALSE(decodeImageDataUrl(huge));
}

TEST(ImageData, HashesAreExactlySixtyFourLowercaseHexCharacters) {
  EXPECT_TRUE(isImageHash(std::string(64, 'a')));
  EXPECT_TRUE(isImageHash("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(isImageHash(std::string(63, 'a')));
  EXPECT_FALSE(isImageHash(std::string(65, 'a')));
  EXPECT_FALSE(isImageHash(std::string(64, 'A')));
  // The path has 22 characters and the padding 42, so the length is a correct 64 and the refusal
  // must come from the characters.
  EXPECT_FALSE(isImageHash("../../../../etc/passwd" + std::string(42, 'a')));
}

TEST(Base64, DecodesStandardBase64AndRefusesAnythingElse) {
  EXPECT_EQ(decodeBase64("aGVsbG8="), "hello");
  EXPECT_EQ(decodeBase64(""), "");
  EXPECT_EQ(decodeBase64(base64(kPng)), kPng);
  EXPECT_FALSE(decodeBase64("aGVsbG8"));    // missing padding
  EXPECT_FALSE(decodeBase64("aGV sbG8="));  // whitespace
  EXPECT_FALSE(decodeBase64("aGVsbG8=x"));
  EXPECT_FALSE(decodeBase64("aGVs_G8="));   // URL alphabet
}

}  // namespace
}  // namespace veltra
