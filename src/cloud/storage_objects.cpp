/*
 * Uploads, downloads and removes objects in the hosted file storage, one blocking request per
 * call. storageRequest gives them a common timeout and response limit, and bucket and object paths
 * are percent-encoded before they enter the URL. Failures come back as CloudError values.
 */
#include "cloud/storage_objects.h"

namespace veltra {

namespace {

constexpr std::chrono::seconds kStorageTimeout{120};
// The largest picture the program stores is far below this.
constexpr std::size_t kMaxObjectBytes = 256ull * 1024 * 1024;

// `path` is appended directly to the prefix, so it must begin with "/" and be encoded already.
OutboundRequest storageRequest(const CloudConfig& config, const std::string& accessToken, std::string method,
                           const std::string& path) {
  OutboundRequest request = backendRequest(config, std::move(method), "/storage/v1" + path, accessToken);
  request.timeout = kStorageTimeout;
  request.maxResponseBytes = kMaxObjectBytes;
  return request;
}

}  // namespace

// Encoding the whole path at once would also encode its separators. For "u1/a b" the first slash
// is at 2, so "u1" is encoded, "/" appended, and the search resumes at 3; no further slash is
// found, and "a b" is encoded as the last segment.
std::string encodedObjectPath(const std::string& path) {
  std::string encoded;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    encoded += percentEncoded(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return encoded;
    encoded += '/';
    start = slash + 1;
  }
}

std::optional<CloudError> uploadObject(const CloudConfig& config, const std::string& accessToken,
                                       const std::string& bucket, const std::string& path, const std::string& bytes,
                                       const std::string& contentType) {
  OutboundRequest request = storageRequest(config, accessToken, "POST",
                                       "/object/" + percentEncoded(bucket) + "/" + encodedObjectPath(path));
  // An unknown type, given as an empty string, is sent as plain binary data.
  request.headers.emplace_back("Content-Type", contentType.empty() ? "application/octet-stream" : contentType);
  // Lets the upload replace an object at the same path, so a repeated push does not fail on its
  // own earlier upload.
  request.headers.emplace_back("x-upsert", "true");
  request.headers.emplace_back("Cache-Control", "max-age=3600");
  request.body = bytes;
  return cloudErrorOf(performHttp(request));
}

std::variant<StoredObject, CloudError> downloadObject(const CloudConfig& config, const std::string& accessToken,
                                                      const std::string& bucket, const std::string& path) {
  const OutboundRequest request = storageRequest(
      config, accessToken, "GET", "/object/authenticated/" + percentEncoded(bucket) + "/" + encodedObjectPath(path));
  OutboundResult result = performHttp(request);
  // Errors leave here, so the std::get below can count on a response being held. `result` is not
  // const, which lets the body be moved out instead of copied.
  if (auto error = cloudErrorOf(result)) return std::move(*error);
  auto& response = std::get<OutboundResponse>(result);
  return StoredObject{std::move(response.body), std::move(response.contentType)};
}

std::optional<CloudError> removeObjects(const CloudConfig& config, const std::string& accessToken,
                                        const std::string& bucket, const std::vector<std::string>& paths) {
  // An empty list succeeds without a request.
  if (paths.empty()) return std::nullopt;
  OutboundRequest request = storageRequest(config, accessToken, "DELETE", "/object/" + percentEncoded(bucket));
  request.headers.emplace_back("Content-Type", "application/json");
  // All paths travel in one request body, so unlike the URL parts they are not percent-encoded.
  request.body = nlohmann::json{{"prefixes", paths}}.dump();
  return cloudErrorOf(performHttp(request));
}

}  // namespace veltra
