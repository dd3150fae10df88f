#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unicode/uversion.h>

#include "core/entities.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace veltra {

// The UTC offsets of one zone, answered from a table of its transitions
// between 1900 and 2100 built once (a binary search per lookup), and from the
// zone rules outside that range. An unknown zone name behaves as UTC.
class ZoneOffsets {
 public:
  explicit ZoneOffsets(const std::string& zone);
  ~ZoneOffsets();
  ZoneOffsets(const ZoneOffsets&) = delete;
  ZoneOffsets& operator=(const ZoneOffsets&) = delete;

  // The zone's offset from UTC at the instant, in milliseconds (east positive).
  Millis offsetAt(Millis instant) const;

 private:
  Millis offsetFromRules(Millis instant) const;

  std::unique_ptr<icu::TimeZone> zone_;
  std::vector<Millis> transitions_;     // ascending instants where a new offset starts
  std::vector<std::int32_t> offsets_;   // offsets_[i] holds before transitions_[i]; one more
};

}  // namespace veltra
