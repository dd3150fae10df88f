#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace veltra {

// A registration that ends when the handle is destroyed or reset. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  Subscription(Subscription&& other) noexcept
      : unsubscribe_(std::exchange(other.unsubscribe_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      unsubscribe_ = std::exchange(other.unsubscribe_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (unsubscribe_) std::exchange(unsubscribe_, {})();
  }

 private:
  std::function<void()> unsubscribe_;
};

// Observers of one kind of change, called in subscription order. Observers
// may subscribe or unsubscribe while being notified; a handle outliving the
// list is harmless.
template <typename... Args>
class ObserverList {
 public:
  using Observer = std::function<void(Args...)>;

  Subscription subscribe(Observer observer) {
    const std::uint64_t id = nextId_++;
    (*observers_)[id] = std::make_shared<Observer>(std::move(observer));
    std::weak_ptr<Map> weak = observers_;
    return Subscription([weak, id] {
      if (auto map = weak.lock()) map->erase(id);
    });
  }

  void notify(Args... args) const {
    std::vector<std::shared_ptr<Observer>> current;
    current.reserve(observers_->size());
    for (const auto& entry : *observers_) current.push_back(entry.second);
    for (const auto& observer : current) (*observer)(args...);
  }

 private:
  using Map = std::map<std::uint64_t, std::shared_ptr<Observer>>;
  std::shared_ptr<Map> observers_ = std::make_shared<Map>();
  std::uint64_t nextId_ = 1;
};

}  // namespace veltra
