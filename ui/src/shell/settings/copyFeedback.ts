// Copy buttons that show a check mark for a moment after a successful copy.
// A failed copy is ignored: the button simply keeps its icon.
import { useEffect, useRef, useState } from 'react';

export const kCopiedMarkMs = 1500;

type Timers = {
  setTimeout: (run: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
};

/** Which of several copy buttons shows its check mark, and for how long. */
export class CopyFeedback {
  private copiedKey: string | null = null;
  private timer: unknown = null;
  private disposed = false;

  constructor(
    private readonly write: (text: string) => Promise<void>,
    private readonly onChange: (copiedKey: string | null) => void,
    private readonly timers: Timers = {
      setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
      clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
    },
  ) {}

  get copied(): string | null {
    return this.copiedKey;
  }

  /** Copies `text`; on success the button `key` shows the mark for 1,500 ms. */
  async copy(key: string, text: string): Promise<void> {
    try {
      await this.write(text);
    } catch {
      return;
    }
    if (this.disposed) return;
    this.clearTimer();
    this.set(key);
    this.timer = this.timers.setTimeout(() => {
      this.timer = null;
      this.set(null);
    }, kCopiedMarkMs);
  }

  dispose(): void {
    this.disposed = true;
    this.clearTimer();
  }

  private clearTimer(): void {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
  }

  private set(key: string | null): void {
    this.copiedKey = key;
    this.onChange(key);
  }
}

/**
 * Puts text on the system clipboard; rejects when the page may not. Web views
 * without the asynchronous clipboard get the older copy command.
 */
export async function writeClipboard(text: string): Promise<void> {
  try {
    if (navigator.clipboard) return await navigator.clipboard.writeText(text);
  } catch {
    // Fall through to the copy command.
  }
  const scratch = document.createElement('textarea');
  scratch.value = text;
  scratch.setAttribute('readonly', '');
  scratch.style.position = 'fixed';
  scratch.style.opacity = '0';
  document.body.appendChild(scratch);
  scratch.select();
  const copied = document.execCommand('copy');
  scratch.remove();
  if (!copied) throw new Error('copy refused');
}

/** The key of the copy button now showing its check mark, and the copy action. */
export function useCopyFeedback(write: (text: string) => Promise<void> = writeClipboard) {
  const [copied, setCopied] = useState<string | null>(null);
  const feedback = useRef<CopyFeedback | null>(null);
  useEffect(
    () => () => {
      feedback.current?.dispose();
      feedback.current = null;
    },
    [],
  );
  const copy = (key: string, text: string): Promise<void> => {
    feedback.current ??= new CopyFeedback(write, setCopied);
    return feedback.current.copy(key, text);
  };
  return { copied, copy };
}
