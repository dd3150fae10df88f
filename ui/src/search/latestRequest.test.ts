import { describe, expect, it } from 'vitest';
import { latestRequest } from './latestRequest';

/** A fake engine: every request stays pending until the test answers it. */
function fakeEngine() {
  const sent: { args: string; answer: (result: string) => void; refuse: (error: Error) => void }[] = [];
  const delivered: string[] = [];
  const failures: unknown[] = [];
  const requests = latestRequest(
    (args: string) =>
      new Promise<string>((answer, refuse) => {
        sent.push({ args, answer, refuse });
      }),
    (args, result) => delivered.push(`${args}=${result}`),
    (error) => failures.push(error),
  );
  return { requests, sent, delivered, failures };
}

/** Lets every settled promise run its callbacks. */
const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

describe('latestRequest', () => {
  it('sends at once when idle and delivers the answer', async () => {
    const { requests, sent, delivered } = fakeEngine();
    requests.ask('b');
    expect(sent.map((request) => request.args)).toEqual(['b']);
    sent[0]!.answer('B');
    await settle();
    expect(delivered).toEqual(['b=B']);
  });

  it('keeps one request in flight, sends only the newest waiting one and drops the stale answer', async () => {
    const { requests, sent, delivered } = fakeEngine();
    for (const query of ['b', 'bu', 'bud', 'budg']) requests.ask(query);
    expect(sent.map((request) => request.args)).toEqual(['b']);
    sent[0]!.answer('B');
    await settle();
    expect(delivered).toEqual([]);
    expect(sent.map((request) => request.args)).toEqual(['b', 'budg']);
    sent[1]!.answer('BUDG');
    await settle();
    expect(delivered).toEqual(['budg=BUDG']);
    expect(sent).toHaveLength(2);
  });

  it('asks the same query again when asked again (the workspace moved)', async () => {
    const { requests, sent, delivered } = fakeEngine();
    requests.ask('plan');
    sent[0]!.answer('one');
    await settle();
    requests.ask('plan');
    sent[1]!.answer('two');
    await settle();
    expect(delivered).toEqual(['plan=one', 'plan=two']);
  });

  it('reports a failure and still sends what waited behind it', async () => {
    const { requests, sent, delivered, failures } = fakeEngine();
    requests.ask('a');
    requests.ask('ab');
    const error = new Error('engine gone');
    sent[0]!.refuse(error);
    await settle();
    expect(failures).toEqual([error]);
    expect(sent.map((request) => request.args)).toEqual(['a', 'ab']);
    sent[1]!.answer('AB');
    await settle();
    expect(delivered).toEqual(['ab=AB']);
  });

  it('after cancel delivers nothing and sends nothing more', async () => {
    const { requests, sent, delivered } = fakeEngine();
    requests.ask('a');
    requests.ask('ab');
    requests.cancel();
    sent[0]!.answer('A');
    await settle();
    requests.ask('abc');
    await settle();
    expect(delivered).toEqual([]);
    expect(sent.map((request) => request.args)).toEqual(['a']);
  });
});
