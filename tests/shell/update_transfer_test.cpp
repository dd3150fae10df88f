#include "shell/update_transfer.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

TEST(UpdateTransfer, FetchesOverHttpsAndPlainHttpOnlyOnLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://downloads.example/downloads/latest.json", true},
      {"https://127.0.0.1:8443/latest.json", true},
      {"http://127.0.0.1:8080/latest.json", true},
      {"http://localhost:8080/latest.json", true},
      {"http://[::1]:8080/latest.json", true},
      {"http://downloads.example/downloads/latest.json", false},
      {"http://127.0.0.1.example/latest.json", false},
      {"http://10.0.0.1/latest.json", false},
      {"ftp://downloads.example/latest.json", false},
      {"file:///etc/passwd", false},
      {"https://user:secret@downloads.example/latest.json", false},
      {"not a url", false},
      {"", false},
  };
  for (const Case& test : cases) EXPECT_EQ(isAllowedUpdateUrl(test.url), test.allowed) << test.url;
}

TEST(UpdateTransfer, RefusesAnAddressBeforeConnecting) {
  const std::atomic<bool> cancel{false};
  const auto fetched = fetchUpdateText("http://192.0.2.1/latest.json", {1024, std::chrono::seconds(1)}, cancel);
  ASSERT_EQ(fetched.index(), 1u);
  EXPECT_NE(std::get<TransferFailure>(fetched).message.find("not an allowed update address"), std::string::npos);
}

}  // namespace
}  // namespace veltra
