import { expect, it } from 'vitest';
import { zoneLabel } from './zoneLabel';

it('shows underscores as spaces and marks only the device zone', () => {
  expect(zoneLabel('America/New_York', 'Europe/Berlin', '(device)')).toBe('America/New York');
  expect(zoneLabel('America/Port_of_Spain', 'America/Port_of_Spain', '(device)')).toBe('America/Port of Spain  (device)');
});
