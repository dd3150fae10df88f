/*
 * Turns a picture address into a hash and a stored data URL into an answer;
 * HttpSession::serveImage() uses the first before the lookup and the second once the lookup is
 * done.
 */
#include "host/image_response.h"

#include "core/image_data.h"

namespace veltra {

namespace http = boost::beast::http;

std::string_view imageHashOfPath(std::string_view path) {
  if (!path.starts_with(kImagePathPrefix)) return {};
  const std::string_view hash = path.substr(kImagePathPrefix.size());
  // The view points into `path`, so it lives no longer than the request it came from.
  return isImageHash(hash) ? hash : std::string_view{};
}

HttpResponse imageResponse(const HttpRequest& request,
                           const std::shared_ptr<const std::string>& dataUrl) {
  auto picture = dataUrl ? decodeImageDataUrl(*dataUrl) : std::nullopt;
  HttpResponse response{picture ? http::status::ok : http::status::not_found, request.version()};
  response.set(http::field::server, "veltra");
  response.set("X-Content-Type-Options", "nosniff");
  // Opened on its own, the address still runs nothing.
  response.set("Content-Security-Policy", "default-src 'none'; sandbox");
  response.set("Referrer-Policy", "no-referrer");
  response.keep_alive(request.keep_alive());
  if (picture) {
    response.set(http::field::content_type, picture->contentType);
    response.set(http::field::cache_control, "private, max-age=31536000, immutable");
    response.body() = std::move(picture->bytes);
  } else {
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    // Unlike a found picture, a 404 can change once the picture is stored, so no cache may keep
    // it.
    response.set(http::field::cache_control, "no-store");
    response.body() = "Not found\n";
  }
  response.prepare_payload();
  return response;
}

}  // namespace veltra
