#include "core/background_persistence.h"

#include <iostream>

#include "core/storage_queue.h"
#include "core/storage_session.h"
#include "core/toast_store.h"

namespace veltra {

BackgroundPersistence::BackgroundPersistence(StorageQueue& queue, ToastStore& toasts)
    : queue_(queue), toasts_(toasts) {}

BackgroundPersistence::~BackgroundPersistence() { *alive_ = false; }

void BackgroundPersistence::persistInBackground(std::string label, Write write,
                                                std::function<void()> settled) {
  std::weak_ptr<bool> alive = alive_;
  queue_.post([write = std::move(write)](StorageSession& session) { write(session.repository()); },
              [this, alive, label = std::move(label),
               settled = std::move(settled)](std::exception_ptr error) {
                const auto lock = alive.lock();
                if (!lock || !*lock) return;
                if (error) {
                  std::cerr << "[persist] " << label << " failed";
                  try {
                    std::rethrow_exception(error);
                  } catch (const std::exception& failure) {
                    std::cerr << ": " << failure.what();
                  } catch (...) {
                  }
                  std::cerr << '\n';
                  toasts_.show(std::string(ToastStore::kSaveFailedMessage), ToastTone::Error);
                }
                if (settled) settled();
              });
}

void BackgroundPersistence::run(Write job, std::function<void(std::exception_ptr)> done) {
  std::weak_ptr<bool> alive = alive_;
  queue_.post([job = std::move(job)](StorageSession& session) { job(session.repository()); },
              [alive, done = std::move(done)](std::exception_ptr error) {
                const auto lock = alive.lock();
                if (!lock || !*lock) return;
                if (done) done(error);
              });
}

}  // namespace veltra
