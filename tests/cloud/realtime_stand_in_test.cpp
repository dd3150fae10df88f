// The realtime client against the local stand-in of the hosted service: a
// user's own row change reaches their channel, a refreshed token keeps the
// channel, and a bad one gets it closed until a good one arrives. Skipped
// unless VELTRA_CLOUD_URL and VELTRA_CLOUD_KEY name a running stand-in.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "cloud/realtime_client.h"
#include "cloud/realtime_fake_server.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

struct HttpAnswer {
  long status = 0;
  json body;
};

size_t appendBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One JSON POST with plain libcurl: the test needs no more of the service's API.
HttpAnswer postJson(const std::string& url, const std::vector<std::string>& headers, const json& body) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
  for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
  const std::string text = body.dump();
  std::string answer;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
  HttpAnswer result;
  if (curl_easy_perform(curl.get()) == CURLE_OK) curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
  curl_slist_free_all(list);
  result.body = json::parse(answer, nullptr, false);
  return result;
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string uniqueName(const std::string& prefix) {
  return prefix + std::to_string(nowMs()) + "-" + std::to_string(std::random_device{}());
}

class StandInRealtime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* url = std::getenv("VELTRA_CLOUD_URL");
    const char* key = std::getenv("VELTRA_CLOUD_KEY");
    if (!url || !*url || !key || !*key) GTEST_SKIP() << "VELTRA_CLOUD_URL / VELTRA_CLOUD_KEY unset: no stand-in";
    url_ = url;
    key_ = key;
    const auto session = auth("/auth/v1/signup");
    ASSERT_EQ(session.status, 200) << session.body.dump();
    userId_ = session.body["user"]["id"].get<std::string>();
    token_ = session.body["access_token"].get<std::string>();
  }

  HttpAnswer auth(const std::string& path) {
    return postJson(url_ + path, {"apikey: " + key_}, {{"email", email_}, {"password", "correct horse"}});
  }

  std::string newFolder(const std::string& token) {
    const std::string id = uniqueName("folder-");
    const auto stamp = nowMs();
    const auto answer = postJson(url_ + "/rest/v1/folders",
                                 {"apikey: " + key_, "Authorization: Bearer " + token, "Prefer: return=minimal"},
                                 json::array({{{"id", id}, {"name", "Inbox"}, {"created_at", stamp}, {"updated_at", stamp}}}));
    EXPECT_EQ(answer.status, 201) << answer.body.dump();
    return id;
  }

  std::unique_ptr<RealtimeClient> subscribe() {
    RealtimeOptions options;
    options.backendUrl = url_;
    options.apiKey = key_;
    options.accessToken = token_;
    options.channel = "sync:" + userId_;
    for (const char* table : {"projects", "tasks", "folders", "images", "kv_settings"}) {
      options.subscriptions.push_back({"public", table, "user_id=eq." + userId_, "*"});
    }
    options.reconnectInitial = 20ms;
    options.reconnectCap = 200ms;
    return RealtimeClient::start(
        options,
        [this](RealtimeStatus status, const std::string&) {
          std::lock_guard lock(mutex_);
          statuses_.push_back(status);
          changed_.notify_all();
        },
        [this](const RealtimeChange& change) {
          std::lock_guard lock(mutex_);
          changes_.push_back(change);
          changed_.notify_all();
        });
  }

  bool waitForStatus(RealtimeStatus status, int times = 1) {
    return testing::waitUntil(mutex_, changed_, [&] {
      return std::count(statuses_.begin(), statuses_.end(), status) >= times;
    });
  }

  bool waitForRow(const std::string& id) {
    return testing::waitUntil(mutex_, changed_, [&] {
      return std::any_of(changes_.begin(), changes_.end(), [&](const RealtimeChange& change) {
        return change.record.value("id", "") == id;
      });
    });
  }

  std::string url_;
  std::string key_;
  std::string email_ = uniqueName("realtime-") + "@example.org";
  std::string userId_;
  std::string token_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RealtimeStatus> statuses_;
  std::vector<RealtimeChange> changes_;
};

TEST_F(StandInRealtime, AUsersOwnInsertArrivesOnTheirChannel) {
  const auto client = subscribe();
  ASSERT_TRUE(waitForStatus(RealtimeStatus::Subscribed));
  const std::string id = newFolder(token_);
  ASSERT_TRUE(waitForRow(id));
  std::lock_guard lock(mutex_);
  const auto& change = changes_.back();
  EXPECT_EQ(change.schema, "public");
  EXPECT_EQ(change.table, "folders");
  EXPECT_EQ(change.type, "INSERT");
  EXPECT_EQ(change.record["user_id"], userId_);
  EXPECT_EQ(change.record["name"], "Inbox");
  EXPECT_EQ(client->malformedFrames(), 0u);
}

TEST_F(StandInRealtime, TheChannelFollowsTokenRefreshesAndRecoversFromABadToken) {
  const auto client = subscribe();
  ASSERT_TRUE(waitForStatus(RealtimeStatus::Subscribed));

  const auto signedIn = auth("/auth/v1/token?grant_type=password");
  ASSERT_EQ(signedIn.status, 200) << signedIn.body.dump();
  const std::string fresh = signedIn.body["access_token"].get<std::string>();
  client->setAccessToken(fresh);
  ASSERT_TRUE(waitForRow(newFolder(fresh)));

  // The service closes the channel on a token it does not accept, and refuses
  // the joins that carry it; a good token brings the channel back.
  client->setAccessToken("not a token");
  ASSERT_TRUE(waitForStatus(RealtimeStatus::Closed));
  ASSERT_TRUE(waitForStatus(RealtimeStatus::ChannelError));
  client->setAccessToken(fresh);
  ASSERT_TRUE(waitForStatus(RealtimeStatus::Subscribed, 2));
  ASSERT_TRUE(waitForRow(newFolder(fresh)));
}

}  // namespace
}  // namespace veltra
