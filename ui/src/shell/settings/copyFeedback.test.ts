import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CopyFeedback, kCopiedMarkMs } from './copyFeedback';

describe('CopyFeedback', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(write: (text: string) => Promise<void> = () => Promise.resolve()) {
    const shown: (string | null)[] = [];
    const written: string[] = [];
    const feedback = new CopyFeedback(
      (text) => {
        written.push(text);
        return write(text);
      },
      (key) => shown.push(key),
    );
    return { feedback, shown, written };
  }

  it('shows the check mark for 1,500 ms after a successful copy', async () => {
    const { feedback, shown, written } = setup();
    await feedback.copy('token', 'secret-token');
    expect(written).toEqual(['secret-token']);
    expect(feedback.copied).toBe('token');
    vi.advanceTimersByTime(kCopiedMarkMs - 1);
    expect(feedback.copied).toBe('token');
    vi.advanceTimersByTime(1);
    expect(feedback.copied).toBeNull();
    expect(shown).toEqual(['token', null]);
  });

  it('moves the mark to the button copied last and restarts its time', async () => {
    const { feedback, shown } = setup();
    await feedback.copy('token', 'a');
    vi.advanceTimersByTime(1000);
    await feedback.copy('config', 'b');
    vi.advanceTimersByTime(1000);
    expect(feedback.copied).toBe('config');
    vi.advanceTimersByTime(500);
    expect(feedback.copied).toBeNull();
    expect(shown).toEqual(['token', 'config', null]);
  });

  it('ignores a failed copy and leaves the current mark alone', async () => {
    let fail = false;
    const { feedback, shown } = setup(() => (fail ? Promise.reject(new Error('denied')) : Promise.resolve()));
    fail = true;
    await feedback.copy('token', 'a');
    expect(feedback.copied).toBeNull();
    expect(shown).toEqual([]);

    fail = false;
    await feedback.copy('token', 'a');
    fail = true;
    vi.advanceTimersByTime(1000);
    await feedback.copy('config', 'b');
    expect(feedback.copied).toBe('token');
    vi.advanceTimersByTime(500);
    expect(feedback.copied).toBeNull();
  });

  it('does nothing once disposed, even for a copy still in flight', async () => {
    let finish: () => void = () => undefined;
    const { feedback, shown } = setup(() => new Promise<void>((resolve) => (finish = resolve)));
    const pending = feedback.copy('token', 'a');
    feedback.dispose();
    finish();
    await pending;
    expect(shown).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
