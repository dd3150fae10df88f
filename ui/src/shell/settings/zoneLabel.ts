/** A zone as shown in the list: underscores as spaces, the device's own zone marked. */
export function zoneLabel(zone: string, deviceZone: string, deviceSuffix: string): string {
  const name = zone.replace(/_/g, ' ');
  return zone === deviceZone ? `${name}  ${deviceSuffix}` : name;
}
