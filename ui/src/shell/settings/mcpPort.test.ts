import { expect, it } from 'vitest';
import { enteredPort } from './mcpPort';

it('sends the entered number, and null for a field without a non-zero number', () => {
  expect(enteredPort('9000')).toBe(9000);
  expect(enteredPort(' 40123 ')).toBe(40123);
  for (const empty of ['', '   ', '0', '00', 'abc', '-']) expect(enteredPort(empty)).toBeNull();
  // Out-of-range and fractional numbers go to the engine, which keeps its default port for them.
  expect(enteredPort('70000')).toBe(70000);
  expect(enteredPort('1.5')).toBe(1.5);
});
