#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/backend_request.h"

namespace veltra {

// The hosted backend's tables (/rest/v1): blocking requests for a worker
// thread, each as the signed-in user (`accessToken`), whose rows are the
// only ones the service lets it see or change.

// The column set that decides whether an upserted row is new: `user_id,hash`
// for images, `user_id,key` for kv_settings, `endpoint` for
// push_subscriptions, `user_id,id` for the others (ids such as the sample
// projects' repeat across users).
std::string_view conflictTarget(std::string_view table);

// Every column of the rows whose `updated_at` is greater than `since`, oldest first.
std::variant<nlohmann::json, CloudError> selectRowsSince(const CloudConfig& config, const std::string& accessToken,
                                                         const std::string& table, std::int64_t since);
// Inserts the rows (a JSON array), replacing those that share their conflict
// target; one request for all of them.
std::optional<CloudError> upsertRows(const CloudConfig& config, const std::string& accessToken,
                                     const std::string& table, const nlohmann::json& rows);
// Tombstones: sets `updated_at` and `deleted_at` to `time` on the rows whose id is listed.
std::optional<CloudError> markRowsDeleted(const CloudConfig& config, const std::string& accessToken,
                                          const std::string& table, const std::vector<std::string>& ids,
                                          std::int64_t time);
// Deletes the rows whose `column` equals `value`.
std::optional<CloudError> deleteRowsWhere(const CloudConfig& config, const std::string& accessToken,
                                          const std::string& table, const std::string& column,
                                          const std::string& value);

// A PostgREST `in.(…)` list of the values, each quoted.
std::string inList(const std::vector<std::string>& values);

}  // namespace veltra
