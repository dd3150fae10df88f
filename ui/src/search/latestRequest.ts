// One request at a time, the newest one asked winning: while a request is in
// flight, asking again only replaces the one waiting to go next, so keys typed
// faster than the engine answers never pile up requests answered in vain.

export interface LatestRequest<A> {
  /** Sends `args` at once when nothing is in flight, else once the request in flight is answered (replacing any older one waiting). */
  ask(args: A): void;
  /** Stops: nothing waiting is sent, and no answer is delivered any more. */
  cancel(): void;
}

/**
 * `deliver` gets the answer of a request unless a newer one was asked while it
 * was in flight (that one's answer follows); `fail` gets every failure.
 */
export function latestRequest<A, R>(
  send: (args: A) => Promise<R>,
  deliver: (args: A, result: R) => void,
  fail: (error: unknown) => void,
): LatestRequest<A> {
  let inFlight = false;
  let cancelled = false;
  let waiting: { args: A } | null = null;

  const start = (args: A) => {
    inFlight = true;
    send(args)
      .then(
        (result) => {
          if (!cancelled && waiting === null) deliver(args, result);
        },
        (error: unknown) => {
          if (!cancelled) fail(error);
        },
      )
      .finally(() => {
        inFlight = false;
        const next = waiting;
        waiting = null;
        if (next && !cancelled) start(next.args);
      });
  };

  return {
    ask(args) {
      if (cancelled) return;
      if (inFlight) waiting = { args };
      else start(args);
    },
    cancel() {
      cancelled = true;
      waiting = null;
    },
  };
}
