/*
 * Answers a zone's UTC offset by binary search in a table that the constructor fills from ICU's
 * transitions. Instants outside the table's range, and zones whose rules cannot list transitions,
 * are asked of ICU directly.
 */
#include "core/zone_offsets.h"

#include <algorithm>

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include "core/civil_date.h"

namespace veltra {

namespace {

constexpr Millis kTableStart = utcMillis(1900, 0, 1);
constexpr Millis kTableEnd = utcMillis(2100, 0, 1);

}  // namespace

ZoneOffsets::ZoneOffsets(const std::string& zone)
    : zone_(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone))) {
  if (!zone_) zone_.reset(icu::TimeZone::getGMT()->clone());
  const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(zone_.get());
  if (!rules) return;  // lookups go to the zone rules every time
  offsets_.push_back(static_cast<std::int32_t>(offsetFromRules(kTableStart)));
  icu::TimeZoneTransition transition;
  UDate from = static_cast<UDate>(kTableStart);
  // The search excludes `from` itself, so each round moves on to a later transition.
  while (rules->getNextTransition(from, false, transition) && transition.getTime() < kTableEnd) {
    from = transition.getTime();
    const icu::TimeZoneRule* to = transition.getTo();
    transitions_.push_back(static_cast<Millis>(from));
    offsets_.push_back(to->getRawOffset() + to->getDSTSavings());
  }
}

ZoneOffsets::~ZoneOffsets() = default;

Millis ZoneOffsets::offsetAt(Millis instant) const {
  if (offsets_.empty() || instant < kTableStart || instant >= kTableEnd) {
    return offsetFromRules(instant);
  }
  // Finds the first transition after the instant; its index is also that of the offset in force.
  // With transitions at 100 and 200, instant 99 gives offsets_[0] and 100 already gives
  // offsets_[1].
  const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), instant);
  return offsets_[static_cast<std::size_t>(after - transitions_.begin())];
}

Millis ZoneOffsets::offsetFromRules(Millis instant) const {
  std::int32_t raw = 0;
  std::int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->getOffset(static_cast<UDate>(instant), false, raw, dst, status);
  return U_SUCCESS(status) ? static_cast<Millis>(raw) + dst : 0;
}

}  // namespace veltra
