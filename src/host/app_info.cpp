/*
 * Collects the build's constants into one value and turns it into JSON for the page.
 */
#include "host/app_info.h"

#include "core/build_info.h"

namespace veltra {

// The initializer ends at `desktop`, so `updates` keeps its default of false.
AppInfo buildAppInfo(bool desktop) {
  return {std::string(build_info::productName()), std::string(build_info::version()),
          std::string(build_info::appIdentifier()), "Veltra desktop", desktop};
}

nlohmann::json toJson(const AppInfo& info) {
  return {{"productName", info.productName},
          {"version", info.version},
          {"identifier", info.identifier},
          {"description", info.description},
          {"desktop", info.desktop},
          {"updates", info.updates}};
}

}  // namespace veltra
