/*
 * Checks where a reminder goes: to the desktop notification service when there is one and it
 * accepts, otherwise to the open pages as a JSON event. A fake service records the texts it is
 * shown and keeps the activation callback, so a test can play the click after delivery. The
 * callbacks handed to ReminderDelivery append to vectors local to each test, which is how the
 * tests see what was delivered or opened.
 */
#include "host/reminder_delivery.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltra {
namespace {

class FakeDesktop final : public DesktopNotifications {
 public:
  FakeDesktop(bool accepts, std::vector<std::pair<std::string, std::string>>& shown)
      : accepts_(accepts), shown_(shown) {}
  bool show(const std::string& title, const std::string& body, Activated onActivated) override {
    shown_.emplace_back(title, body);
    // The callback is kept and not called here, so a test can tell delivery apart from the click
    // that follows it.
    lastActivated_ = std::move(onActivated);
    return accepts_;
  }
  // What a click on the last notification does.
  void click() const {
    if (lastActivated_) lastActivated_();
  }

 private:
  bool accepts_;
  // Refers to the test's own vector, because the fake itself is moved into the delivery behind a
  // base class pointer. The vector must outlive the fake.
  std::vector<std::pair<std::string, std::string>>& shown_;
  Activated lastActivated_;
};

// The quotes in the title make the JSON tests cover escaping as well.
const ReminderNotice kNotice{"Pay \"rent\"", "Due now", "t1", "p1", "t1|atDue|1773187199999"};

TEST(ReminderDelivery, GoesToTheDesktopServiceAndElseToTheOpenPages) {
  struct Case {
    const char* name;
    std::optional<bool> desktopAccepts;  // nullopt: no notification service
    bool desktopAsked;
    bool pagesTold;
  };
  const Case cases[] = {
      {"service shows it", true, true, false},
      {"service refuses", false, true, true},
      {"no service", std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> desktopShown;
    std::vector<std::string> events;
    std::unique_ptr<DesktopNotifications> desktop;
    // Without a value the pointer stays null, which is how the delivery learns that there is no
    // service.
    if (c.desktopAccepts) desktop = std::make_unique<FakeDesktop>(*c.desktopAccepts, desktopShown);
    ReminderDelivery delivery(
        std::move(desktop),
        [&events](const std::shared_ptr<const std::string>& text) { events.push_back(*text); },
        [](const std::string&, const std::string&) {});
    EXPECT_EQ(delivery.hasDesktopService(), c.desktopAccepts.has_value());
    delivery.show(kNotice);
    EXPECT_EQ(desktopShown.size(), c.desktopAsked ? 1u : 0u);
    if (c.desktopAsked) {
      EXPECT_EQ(desktopShown[0], std::make_pair(kNotice.title, kNotice.body));
    }
    // This stops the test on a wrong count, since events[0] is read next.
    ASSERT_EQ(events.size(), c.pagesTold ? 1u : 0u);
    if (c.pagesTold) {
      EXPECT_EQ(events[0], reminderEventJson(kNotice));
    }
  }
}

TEST(ReminderDelivery, AClickOnTheDesktopNotificationOpensItsTask) {
  std::vector<std::pair<std::string, std::string>> shown;
  auto desktop = std::make_unique<FakeDesktop>(true, shown);
  // Taken before the move below. Moving a unique_ptr hands over ownership without moving the
  // object, so the reference stays good while the delivery keeps the service.
  const FakeDesktop& fake = *desktop;
  std::vector<std::pair<std::string, std::string>> opened;
  ReminderDelivery delivery(
      std::move(desktop), [](const std::shared_ptr<const std::string>&) {},
      [&opened](const std::string& projectId, const std::string& taskId) {
        opened.emplace_back(projectId, taskId);
      });
  delivery.show(kNotice);
  EXPECT_TRUE(opened.empty()) << "nothing opens before the click";
  fake.click();
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"p1", "t1"}}));
  EXPECT_EQ(nlohmann::json::parse(openTaskEventJson("p1", "t1")),
            (nlohmann::json{{"event", "openTask"}, {"projectId", "p1"}, {"taskId", "t1"}}));
}

TEST(ReminderDelivery, TheEventCarriesTheTextsTheTaskAndTheTag) {
  const auto event = nlohmann::json::parse(reminderEventJson(kNotice));
  EXPECT_EQ(event, (nlohmann::json{{"event", "reminder"},
                                   {"title", "Pay \"rent\""},
                                   {"body", "Due now"},
                                   {"taskId", "t1"},
                                   {"projectId", "p1"},
                                   {"tag", "t1|atDue|1773187199999"}}));
}

}  // namespace
}  // namespace veltra
