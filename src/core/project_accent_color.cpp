#include "core/project_accent_color.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace veltra {

namespace {

constexpr std::array<std::string_view, 7> kPalette{
    "#7c3aed", "#2563eb", "#059669", "#d97706", "#dc2626", "#db2777", "#0891b2",
};

// Decodes UTF-8 into UTF-16 code units, calling `unit` for each. Malformed
// bytes count as U+FFFD, as a browser's decoder would read them.
template <typename Fn>
void forEachUtf16Unit(std::string_view text, Fn unit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = 0xFFFD;
    std::size_t extra = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead >> 5) == 0x6) {
      cp = lead & 0x1F, extra = 1;
    } else if ((lead >> 4) == 0xE) {
      cp = lead & 0x0F, extra = 2;
    } else if ((lead >> 3) == 0x1E) {
      cp = lead & 0x07, extra = 3;
    }
    bool valid = i + extra < text.size() || extra == 0;
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      cp = 0xFFFD;
      extra = 0;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      unit(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      unit(static_cast<std::uint16_t>(cp));
    }
  }
}

}  // namespace

std::string projectAccentColor(std::string_view projectId) {
  std::uint32_t hash = 0;  // unsigned arithmetic wraps like a signed 32-bit JS integer
  forEachUtf16Unit(projectId, [&hash](std::uint16_t unit) { hash = hash * 31U + unit; });
  const auto signedHash = static_cast<std::int32_t>(hash);
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(signedHash));
  return std::string(kPalette[static_cast<std::size_t>(magnitude % 7)]);
}

}  // namespace veltra
