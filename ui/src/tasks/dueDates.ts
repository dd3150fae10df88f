// Reading due dates in the workspace's zone for display: the calendar day and
// clock time an instant shows there. Turning a picked day or time into an
// instant is the engine's (`calendar.*` ops, see dueDatePatch.ts).

export interface ZonedParts {
  year: number;
  month: number; // 1..12
  day: number;
  hour: number;
  minute: number;
}

const formatters = new Map<string, Intl.DateTimeFormat>();

function partsFormatter(zone: string): Intl.DateTimeFormat {
  let format = formatters.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
    });
    formatters.set(zone, format);
  }
  return format;
}

/** The configured zone, or the device's when the setting is empty. */
export function effectiveZone(setting: string): string {
  return setting || Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/** The instant's wall clock in the zone, 24-hour clock. */
export function partsInZone(ms: number, zone: string): ZonedParts {
  const values: Record<string, number> = {};
  for (const part of partsFormatter(zone).formatToParts(ms)) {
    if (part.type !== 'literal') values[part.type] = Number(part.value);
  }
  return { year: values.year!, month: values.month!, day: values.day!, hour: values.hour! % 24, minute: values.minute! };
}

/** YYYY-MM-DD of an instant in the zone. */
export function dateKeyInZone(ms: number, zone: string): string {
  const p = partsInZone(ms, zone);
  return `${p.year}-${String(p.month).padStart(2, '0')}-${String(p.day).padStart(2, '0')}`;
}

const two = (value: number) => String(value).padStart(2, '0');

/** 05.03.2025 */
export function formatDate(ms: number, zone: string): string {
  const p = partsInZone(ms, zone);
  return `${two(p.day)}.${two(p.month)}.${p.year}`;
}

/** 14:30 */
export function formatTime(ms: number, zone: string): string {
  const p = partsInZone(ms, zone);
  return `${two(p.hour)}:${two(p.minute)}`;
}
