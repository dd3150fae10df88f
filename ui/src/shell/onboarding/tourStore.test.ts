import { describe, expect, it } from 'vitest';
import { TourStore } from './tourStore';
import type { TourId, TourStep } from './tours';

const step = (id: string): TourStep => ({ id, kind: 'slide' });
const kTours: Record<TourId, readonly TourStep[]> = { basic: [step('a'), step('b'), step('c')], advanced: [] };

type Action = 'start' | 'next' | 'back' | 'dismiss';

function run(actions: Action[]) {
  const done: TourId[] = [];
  const store = new TourStore((tour) => done.push(tour), kTours);
  for (const action of actions) {
    if (action === 'start') store.start('basic');
    else store[action]();
  }
  return { ...store.getState(), done };
}

describe('TourStore', () => {
  it.each<[string, Action[], { activeTour: TourId | null; stepIndex: number; done: TourId[] }]>([
    ['starts at the first step', ['start'], { activeTour: 'basic', stepIndex: 0, done: [] }],
    ['goes forward step by step', ['start', 'next', 'next'], { activeTour: 'basic', stepIndex: 2, done: [] }],
    ['next on the last step finishes and marks the tour done', ['start', 'next', 'next', 'next'], { activeTour: null, stepIndex: 0, done: ['basic'] }],
    ['back never goes before the first step', ['start', 'back', 'back'], { activeTour: 'basic', stepIndex: 0, done: [] }],
    ['back returns one step', ['start', 'next', 'next', 'back'], { activeTour: 'basic', stepIndex: 1, done: [] }],
    ['skipping marks the tour done as finishing does', ['start', 'next', 'dismiss'], { activeTour: null, stepIndex: 0, done: ['basic'] }],
    ['a second start begins again at the first step', ['start', 'next', 'start'], { activeTour: 'basic', stepIndex: 0, done: [] }],
    ['nothing runs, so nothing moves or is marked', ['next', 'back', 'dismiss'], { activeTour: null, stepIndex: 0, done: [] }],
    ['a replay after finishing marks it done again', ['start', 'dismiss', 'start', 'dismiss'], { activeTour: null, stepIndex: 0, done: ['basic', 'basic'] }],
  ])('%s', (_name, actions, expected) => {
    expect(run(actions)).toEqual(expected);
  });

  it('does not start a tour without steps', () => {
    const store = new TourStore(() => {}, kTours);
    store.start('advanced');
    expect(store.getState().activeTour).toBeNull();
  });

  it('tells its listeners of every change and lists the active steps', () => {
    const store = new TourStore(() => {}, kTours);
    let calls = 0;
    const stop = store.subscribe(() => calls++);
    store.start('basic');
    store.next();
    expect(calls).toBe(2);
    expect(store.steps().map((s) => s.id)).toEqual(['a', 'b', 'c']);
    stop();
    store.dismiss();
    expect(calls).toBe(2);
    expect(store.steps()).toEqual([]);
  });
});
