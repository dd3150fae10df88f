/*
 * Runs repository writes as storage queue jobs, keeps those refused for now in order and tries
 * them again. post sends a write to Ledger::handle, which records what happened in an Outcome; the
 * job's completion passes that to apply, which updates the unsaved lists, the toasts and the retry
 * timer. Completions check alive_ first, because a job can outlast the object. Between beginUnit
 * and commitUnit, writes are collected and then posted as one.
 */
#include "core/background_persistence.h"

#include <algorithm>
#include <deque>
#include <iostream>

#include "core/sqlite_database.h"
#include "core/storage_error.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"
#include "core/toast_store.h"

namespace veltra {

namespace {

struct Entry {
  std::string label;
  BackgroundPersistence::Write write;
};

// Waiting is a StorageError that may pass, and the write is tried again; Lost is any other
// failure, and the write is given up.
enum class Attempt { Stored, Waiting, Lost };

// Runs one write in its own transaction.
Attempt attempt(StorageSession& session, const Entry& entry, std::string& reason,
                std::string& detail) {
  try {
    // Work and commit share one try block, so a failed commit is sorted like a failed write.
    SqliteTransaction transaction(session.database());
    entry.write(session.repository());
    transaction.commit();
    return Attempt::Stored;
  } catch (const StorageError& error) {
    reason = error.reason();
    detail = error.what();
    return error.mayPass() ? Attempt::Waiting : Attempt::Lost;
  } catch (const std::exception& error) {
    reason = detail = error.what();
  } catch (...) {
    reason = detail = "unknown error";
  }
  return Attempt::Lost;
}

}  // namespace

void reportUnsavedWrites(const UnsavedWrites& unsaved) {
  if (unsaved.empty()) return;
  std::cerr << "[persist] " << unsaved.waiting.size() + unsaved.lost.size()
            << " changes could not be written";
  if (!unsaved.reason.empty()) std::cerr << " (" << unsaved.reason << ")";
  std::cerr << ":";
  for (const auto& label : unsaved.lost) std::cerr << ' ' << label;
  for (const auto& label : unsaved.waiting) std::cerr << ' ' << label;
  std::cerr << '\n';
}

struct BackgroundPersistence::Outcome {
  std::string label;                   // of the job's own write; empty for a retry
  std::optional<std::string> failure;  // why the job's own write is not stored
  std::string detail;                  // the full error, for the log
  std::vector<std::string> lost;       // writes that failed for good during the job
  std::vector<std::string> waiting;    // what waits after the job
  std::string reason;                  // why the head of `waiting` failed
};

// Touched by the storage thread only, inside queue jobs.
struct BackgroundPersistence::Ledger {
  std::deque<Entry> waiting;
  std::string reason;

  // Writes what waits, in order, until one is refused again.
  void retry(StorageSession& session, Outcome& outcome) {
    while (!waiting.empty()) {
      std::string detail;
      const Attempt result = attempt(session, waiting.front(), reason, detail);
      // Stops at the first refusal so that later writes do not overtake it. A lost one is removed
      // instead, or it would block the rest for good.
      if (result == Attempt::Waiting) return;
      if (result == Attempt::Lost) {
        std::cerr << "[persist] " << waiting.front().label << " failed: " << detail << '\n';
        outcome.lost.push_back(waiting.front().label);
      }
      waiting.pop_front();
    }
  }

  void handle(StorageSession& session, Entry entry, Outcome& outcome) {
    retry(session, outcome);
    if (entry.write) {
      // Not even tried while an earlier write waits: with A waiting, B joins behind it, and the
      // next retry runs A and then B.
      if (!waiting.empty()) {
        outcome.failure = reason;
        outcome.detail = "waits behind an earlier write (" + reason + ")";
        waiting.push_back(std::move(entry));
      } else {
        std::string failure;
        switch (attempt(session, entry, failure, outcome.detail)) {
          case Attempt::Stored:
            break;
          case Attempt::Waiting:
            reason = failure;
            outcome.failure = failure;
            waiting.push_back(std::move(entry));
            break;
          case Attempt::Lost:
            outcome.failure = failure;
            outcome.lost.push_back(entry.label);
            break;
        }
      }
    }
    for (const auto& held : waiting) outcome.waiting.push_back(held.label);
    outcome.reason = reason;
  }
};

struct BackgroundPersistence::Unit {
  struct Collected {
    Entry entry;
    std::function<void()> settled;
  };
  std::vector<Collected> writes;
  std::vector<StoredCallback> stored;
};

BackgroundPersistence::BackgroundPersistence(StorageQueue& queue, ToastStore& toasts,
                                             TimerSource& timers)
    : queue_(queue), toasts_(toasts), timers_(timers), ledger_(std::make_shared<Ledger>()) {}

// Queued jobs share the ledger and can still run; clearing the flag stops their completions from
// touching this object.
BackgroundPersistence::~BackgroundPersistence() { *alive_ = false; }

void BackgroundPersistence::post(std::string label, Write write,
                                 std::function<void(const Outcome&)> then) {
  // While replaceStorage is under way writes are parked here, since its result decides whether
  // they are posted or dropped.
  if (held_) {
    held_->push_back({std::move(label), std::move(write), std::move(then)});
    return;
  }
  auto outcome = std::make_shared<Outcome>();
  outcome->label = label;
  std::weak_ptr<bool> alive = alive_;
  queue_.post(
      [ledger = ledger_, outcome, entry = Entry{std::move(label), std::move(write)}](
          StorageSession& session) mutable { ledger->handle(session, std::move(entry), *outcome); },
      [this, alive, outcome, then = std::move(then)](std::exception_ptr) {
        const auto lock = alive.lock();
        if (!lock || !*lock) return;
        apply(*outcome);
        if (then) then(*outcome);
      });
}

void BackgroundPersistence::apply(const Outcome& outcome) {
  if (outcome.failure && !outcome.label.empty()) {
    std::cerr << "[persist] " << outcome.label << " failed: " << outcome.detail << '\n';
  }
  if (!outcome.lost.empty()) {
    // Lost writes add up over time, while the waiting list below is replaced, as each outcome
    // carries the full list.
    unsaved_.lost.insert(unsaved_.lost.end(), outcome.lost.begin(), outcome.lost.end());
    toasts_.show(std::string(ToastStore::kSaveLostMessage), ToastTone::Error,
                 std::string(ToastStore::kSaveLostKey));
  }
  const bool wasWaiting = !unsaved_.waiting.empty();
  unsaved_.waiting = outcome.waiting;
  unsaved_.reason = outcome.reason;
  if (!unsaved_.waiting.empty()) {
    // Shown again after each failed attempt if the user dismissed it.
    toasts_.showUntilCleared(std::string(ToastStore::kSaveFailedMessage), ToastTone::Error,
                             std::string(ToastStore::kSaveFailedKey));
    scheduleRetry();
    return;
  }
  retryTimer_ = TimerHandle();
  nextRetry_ = kFirstRetry;
  if (wasWaiting) {
    toasts_.clear(ToastStore::kSaveFailedMessage);
    toasts_.show(std::string(ToastStore::kSavedAgainMessage), ToastTone::Info,
                 std::string(ToastStore::kSavedAgainKey));
  }
}

void BackgroundPersistence::scheduleRetry() {
  // One timer at a time. With a first delay of d the waits are d, 2d, 4d and so on up to
  // kLongestRetry; apply resets the delay once nothing waits.
  if (retryTimer_.active()) return;
  retryTimer_ = timers_.after(nextRetry_, [this] {
    retryTimer_ = TimerHandle();
    retryNow();
  });
  nextRetry_ = std::min(nextRetry_ * 2, kLongestRetry);
}

void BackgroundPersistence::retryNow() { post({}, nullptr, nullptr); }

// `settled` tells that the attempt is over, not that it worked: it is also called when the write
// waits, is lost or is dropped from a unit.
void BackgroundPersistence::persistInBackground(std::string label, Write write,
                                                std::function<void()> settled) {
  if (unit_) {
    unit_->writes.push_back({Entry{std::move(label), std::move(write)}, std::move(settled)});
    return;
  }
  post(std::move(label), std::move(write), [settled = std::move(settled)](const Outcome&) {
    if (settled) settled();
  });
}

// Bypasses the ledger: the job gets no transaction here, is not retried, and can run while earlier
// writes still wait, so it may not see them. Its exception goes to `done`.
void BackgroundPersistence::run(Write job, std::function<void(std::exception_ptr)> done) {
  std::weak_ptr<bool> alive = alive_;
  queue_.post([job = std::move(job)](StorageSession& session) { job(session.repository()); },
              [alive, done = std::move(done)](std::exception_ptr error) {
                const auto lock = alive.lock();
                if (!lock || !*lock) return;
                if (done) done(error);
              });
}

// Units do not nest: one still open would be replaced, and its callbacks never called.
void BackgroundPersistence::beginUnit() { unit_ = std::make_unique<Unit>(); }

std::size_t BackgroundPersistence::unitMark() const { return unit_ ? unit_->writes.size() : 0; }

// Undoes the tail of a unit: with a mark of 3 and 5 writes collected, the last two go. Their
// callbacks run after the resize, so they find the unit already shortened. The stored callbacks
// stay.
void BackgroundPersistence::dropUnitWritesAfter(std::size_t mark) {
  if (!unit_ || unit_->writes.size() <= mark) return;
  std::vector<std::function<void()>> settled;
  for (auto it = unit_->writes.begin() + static_cast<std::ptrdiff_t>(mark);
       it != unit_->writes.end(); ++it) {
    if (it->settled) settled.push_back(std::move(it->settled));
  }
  unit_->writes.resize(mark);
  for (auto& callback : settled) callback();
}

void BackgroundPersistence::whenUnitStored(StoredCallback stored) {
  if (!unit_) {
    if (stored) stored(std::nullopt);
    return;
  }
  unit_->stored.push_back(std::move(stored));
}

void BackgroundPersistence::commitUnit() {
  // Taken out first, so a callback that starts a new unit or write does not reach into this one.
  const std::unique_ptr<Unit> unit = std::move(unit_);
  if (!unit) return;
  if (unit->writes.empty()) {
    for (auto& stored : unit->stored) stored(std::nullopt);
    return;
  }
  std::string label;
  std::vector<Write> writes;
  std::vector<std::function<void()>> settled;
  for (auto& collected : unit->writes) {
    if (!label.empty()) label += '+';
    label += collected.entry.label;
    writes.push_back(std::move(collected.entry.write));
    if (collected.settled) settled.push_back(std::move(collected.settled));
  }
  // Posted as a single write, so attempt gives the whole unit one transaction: it is stored, kept
  // waiting or lost together, under a label such as `a+b`.
  post(
      std::move(label),
      [writes = std::move(writes)](Repository& repository) {
        for (const auto& write : writes) write(repository);
      },
      [settled = std::move(settled), stored = std::move(unit->stored)](const Outcome& outcome) {
        for (const auto& callback : settled) callback();
        // A waiting unit reports its failure here once; a later successful retry does not call
        // back.
        for (const auto& callback : stored) callback(outcome.failure);
      });
}

void BackgroundPersistence::discardUnit() {
  dropUnitWritesAfter(0);
  const std::unique_ptr<Unit> unit = std::move(unit_);
  if (!unit) return;
  for (auto& stored : unit->stored) stored(std::string("the change was undone"));
}

void BackgroundPersistence::replaceStorage(StorageJob job,
                                           std::function<void(std::exception_ptr)> done) {
  // Set before the job is queued so that no later write slips in behind it.
  held_.emplace();
  auto outcome = std::make_shared<Outcome>();
  std::weak_ptr<bool> alive = alive_;
  queue_.post(
      [ledger = ledger_, job = std::move(job), outcome](StorageSession& session) {
        // If the job throws, the clearing is skipped and the waiting writes survive for the
        // unreplaced storage; after success they belong to data that is gone.
        job(session);
        ledger->waiting.clear();
        ledger->reason.clear();
      },
      [this, alive, outcome, done = std::move(done)](std::exception_ptr error) {
        const auto lock = alive.lock();
        if (!lock || !*lock) return;
        // held_ must be emptied before the loop, or post would park the writes again.
        std::vector<Held> held = std::move(*held_);
        held_.reset();
        if (error) {
          for (auto& write : held) post(std::move(write.label), std::move(write.write), std::move(write.then));
        } else {
          apply(*outcome);  // nothing waits any more
          Outcome dropped;
          dropped.failure = "the workspace was replaced";
          for (auto& write : held) {
            if (write.then) write.then(dropped);
          }
        }
        if (done) done(error);
      });
}

void BackgroundPersistence::settle(std::function<void(const UnsavedWrites&)> done) {
  // The empty write queues behind earlier ones, and post calls apply before this callback, so
  // unsaved_ is up to date when `done` sees it.
  post({}, nullptr, [this, done = std::move(done)](const Outcome&) { done(unsaved_); });
}

}  // namespace veltra
