#include "host/app_info.h"

namespace veltra {

AppInfo buildAppInfo(bool desktop) {
  return {VELTRA_PRODUCT_NAME, VELTRA_VERSION, VELTRA_APP_IDENTIFIER, "Veltra desktop", desktop};
}

nlohmann::json toJson(const AppInfo& info) {
  return {{"productName", info.productName},
          {"version", info.version},
          {"identifier", info.identifier},
          {"description", info.description},
          {"desktop", info.desktop}};
}

}  // namespace veltra
