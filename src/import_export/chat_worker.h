#pragma once

#include "core/worker_thread.h"

namespace veltra {

// The chat import's slow work (parsing large exports, fetching share pages,
// converting threads to documents) runs on a worker thread of its own.
using ChatWorker = WorkerThread;

}  // namespace veltra
