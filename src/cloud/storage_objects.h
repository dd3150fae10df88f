#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cloud/backend_request.h"

namespace veltra {

// The hosted backend's file storage (/storage/v1): blocking requests for a
// worker thread, as the signed-in user, who reaches only objects under their
// own id. Paths are "<user id>/<name>" inside the bucket.

struct StoredObject {
  std::string bytes;
  std::string contentType;
};

// Stores the bytes at the path, replacing an object already there.
std::optional<CloudError> uploadObject(const CloudConfig& config, const std::string& accessToken,
                                       const std::string& bucket, const std::string& path, const std::string& bytes,
                                       const std::string& contentType);
std::variant<StoredObject, CloudError> downloadObject(const CloudConfig& config, const std::string& accessToken,
                                                      const std::string& bucket, const std::string& path);
// Removes the objects; paths that hold none are no error.
std::optional<CloudError> removeObjects(const CloudConfig& config, const std::string& accessToken,
                                        const std::string& bucket, const std::vector<std::string>& paths);

// The path with each segment percent-encoded and the "/" between them kept.
std::string encodedObjectPath(const std::string& path);

}  // namespace veltra
