/*
 * Builds the script text that hands a page its token and version, and supplies a null window
 * factory for builds without the GTK window.
 */
#include "host/desktop_window.h"

#include <nlohmann/json.hpp>

namespace veltra {

std::string hostObjectScript(const std::string& token, const std::string& version) {
  const nlohmann::json host{{"token", token}, {"desktop", true}, {"version", version}};
  return "window.__VELTRA_HOST__ = Object.freeze(" + host.dump() + ");";
}

#ifndef VELTRA_DESKTOP_GTK
std::unique_ptr<DesktopWindow> createDesktopWindow(const DesktopWindowConfig&) { return nullptr; }
#endif

}  // namespace veltra
