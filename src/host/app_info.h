#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

// The application configuration fixed at build time, as the page sees it.
struct AppInfo {
  std::string productName;  // "Veltra"
  std::string version;      // "0.3.1"
  std::string identifier;   // reverse-domain application identifier
  std::string description;  // "Veltra desktop"
  bool desktop = false;     // running inside the desktop window
  bool updates = false;     // an update endpoint and key are configured
};

AppInfo buildAppInfo(bool desktop);
nlohmann::json toJson(const AppInfo& info);

}  // namespace veltra
