/*
 * Builds one blocking HTTP request per call against the table endpoint, as a select, an upsert, a
 * tombstoning patch or a delete, and turns the answer into JSON rows or a CloudError. Table and
 * column names are checked before they enter the URL, and values are percent-encoded. The requests
 * share their timeout and token handling through tableRequest, while conflictTarget and inList
 * supply the query parts that depend on the table or the ids.
 */
#include "cloud/rest_tables.h"

#include <algorithm>

namespace veltra {

namespace {

// Pulls of a large workspace are big; anything beyond this is no answer of ours.
constexpr std::size_t kMaxSelectBytes = 512ull * 1024 * 1024;
constexpr std::chrono::seconds kTableTimeout{120};

// Table and column names go into the path unquoted: only plain names pass.
bool plainName(const std::string& name) {
  // all_of is true for an empty range, so emptiness is tested separately. "kv_settings" passes;
  // "Images" fails on its capital and "a?b" on the question mark.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Made locally before any request is built, so a bad name costs no network call.
CloudError badName(const std::string& name) { return {false, 0, {}, "not a table or column name: " + name}; }

// Joins table and query into the path as they are: the table must have passed plainName, and the
// caller must have encoded whatever in the query needs it.
OutboundRequest tableRequest(const CloudConfig& config, const std::string& accessToken, std::string method,
                         const std::string& table, const std::string& query) {
  OutboundRequest request = backendRequest(config, std::move(method), "/rest/v1/" + table + "?" + query, accessToken);
  request.timeout = kTableTimeout;
  return request;
}

void sendJson(OutboundRequest& request, const nlohmann::json& body) {
  request.headers.emplace_back("Content-Type", "application/json");
  // The replace handler substitutes invalid UTF-8 in a string; the default handler would throw
  // from dump() instead.
  request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string_view conflictTarget(std::string_view table) {
  if (table == "images") return "user_id,hash";
  if (table == "kv_settings") return "user_id,key";
  if (table == "push_subscriptions") return "endpoint";
  return "user_id,id";
}

// For the values a"b and c the result is ("a\"b","c"). An empty vector gives "()". The text is not
// URL-encoded yet; markRowsDeleted encodes it as a whole.
std::string inList(const std::vector<std::string>& values) {
  std::string list = "(";
  for (std::size_t index = 0; index < values.size(); ++index) {
    if (index > 0) list += ',';
    list += '"';
    for (const char c : values[index]) {
      if (c == '"' || c == '\\') list += '\\';
      list += c;
    }
    list += '"';
  }
  return list + ")";
}

// The comparison is strict: with `since` 100 a row stamped 100 stays out and one stamped 101
// comes. The sync cursor depends on the ascending order, because it moves forward row by row.
std::variant<nlohmann::json, CloudError> selectRowsSince(const CloudConfig& config, const std::string& accessToken,
                                                         const std::string& table, std::int64_t since) {
  if (!plainName(table)) return badName(table);
  OutboundRequest request = tableRequest(config, accessToken, "GET", table,
                                     "select=*&updated_at=gt." + std::to_string(since) + "&order=updated_at.asc");
  request.maxResponseBytes = kMaxSelectBytes;
  auto body = jsonBodyOf(performHttp(request));
  // Valid JSON that is no array becomes an error here, so callers can iterate over the result as
  // rows.
  if (const auto* rows = std::get_if<nlohmann::json>(&body); rows && !rows->is_array()) {
    return CloudError{false, 200, {}, "the rows of " + table + " are not a list"};
  }
  return body;
}

std::optional<CloudError> upsertRows(const CloudConfig& config, const std::string& accessToken,
                                     const std::string& table, const nlohmann::json& rows) {
  if (!plainName(table)) return badName(table);
  OutboundRequest request = tableRequest(config, accessToken, "POST", table,
                                     "on_conflict=" + percentEncoded(std::string(conflictTarget(table))));
  // merge-duplicates turns a clash on the conflict target into an update, which lets a repeated
  // push succeed; return=minimal keeps the rows out of the answer.
  request.headers.emplace_back("Prefer", "resolution=merge-duplicates,return=minimal");
  sendJson(request, rows);
  return cloudErrorOf(performHttp(request));
}

std::optional<CloudError> markRowsDeleted(const CloudConfig& config, const std::string& accessToken,
                                          const std::string& table, const std::vector<std::string>& ids,
                                          std::int64_t time) {
  if (!plainName(table)) return badName(table);
  // Nothing to mark counts as success, without a request.
  if (ids.empty()) return std::nullopt;
  OutboundRequest request = tableRequest(config, accessToken, "PATCH", table, "id=in." + percentEncoded(inList(ids)));
  request.headers.emplace_back("Prefer", "return=minimal");
  // updated_at moves along with deleted_at so that selectRowsSince on other devices picks the
  // tombstone up.
  sendJson(request, {{"updated_at", time}, {"deleted_at", time}});
  return cloudErrorOf(performHttp(request));
}

std::optional<CloudError> deleteRowsWhere(const CloudConfig& config, const std::string& accessToken,
                                          const std::string& table, const std::string& column,
                                          const std::string& value) {
  if (!plainName(table)) return badName(table);
  if (!plainName(column)) return badName(column);
  OutboundRequest request =
      tableRequest(config, accessToken, "DELETE", table, column + "=eq." + percentEncoded(value));
  request.headers.emplace_back("Prefer", "return=minimal");
  return cloudErrorOf(performHttp(request));
}

}  // namespace veltra
