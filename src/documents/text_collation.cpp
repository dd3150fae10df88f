/*
 * Converts, lower-cases and orders UTF-8 text through ICU. Each call goes through ICU's own string
 * type or a byte view of the input. A collator that could not be created is held as null, and
 * comparing and key making then both fall back to plain byte order, so the two still agree.
 */
#include "documents/text_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace veltra {

struct LocaleCollator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

std::u16string toUtf16(std::string_view utf8) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string toUtf8(std::u16string_view utf16) {
  const icu::UnicodeString text(utf16.data(), static_cast<int32_t>(utf16.size()));
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::u16string lowerCaseUtf16(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  // The root locale keeps the result the same everywhere; under Turkish rules "I" would become a
  // dotless i.
  text.toLower(icu::Locale::getRoot());
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

LocaleCollator::LocaleCollator(std::string_view locale) : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
  // A null collator is the sign of failure that the other methods test.
  if (U_FAILURE(status)) impl_->collator.reset();
}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it.
LocaleCollator::~LocaleCollator() = default;

int LocaleCollator::compare(std::string_view a, std::string_view b) const {
  if (!impl_->collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = impl_->collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::string LocaleCollator::sortKey(std::string_view text) const {
  if (!impl_->collator) return std::string(text);
  const icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string key(64, '\0');
  // ICU returns the full length needed even when the buffer is too small, so one retry is enough.
  // A result of 70 against 64 bytes resizes the key to 70, and dropping the closing zero leaves
  // 69.
  int32_t length = impl_->collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                               static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    length = impl_->collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);  // without the closing zero
  return key;
}

}  // namespace veltra
