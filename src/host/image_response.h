#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/http_session.h"

namespace veltra {

// Stored pictures are served at this path followed by their content hash.
inline constexpr std::string_view kImagePathPrefix = "/images/";

// The hash a request path names ("/images/<64 hex>"), or empty when the path
// is not a picture path or the rest is not a hash.
std::string_view imageHashOfPath(std::string_view path);

// The answer to a picture request whose stored data URL is `dataUrl` (null:
// not stored): the picture's bytes under their sniffed type, cacheable for
// good (the address names the content), never run as a document; 404 for a
// missing or unreadable picture.
HttpResponse imageResponse(const HttpRequest& request,
                           const std::shared_ptr<const std::string>& dataUrl);

}  // namespace veltra
