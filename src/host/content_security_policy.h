#pragma once

#include <string>
#include <string_view>

namespace veltra {

// The Content-Security-Policy of the interface's pages. Scripts come only
// from the engine's own files, plus the inline scripts of `indexHtml` by
// their SHA-256 hashes (the theme script that runs before the first paint);
// connections go only to this engine (its WebSocket included); pictures may
// also be data: and https: addresses that documents hold; no page may frame it.
std::string contentSecurityPolicy(std::string_view indexHtml, unsigned short port);

// The 'sha256-…' source of one inline script's text.
std::string scriptHashSource(std::string_view scriptText);

}  // namespace veltra
