// Two scrolling columns, hours and minutes; it stays open while choosing.
import { useLayoutEffect, useRef } from 'react';
import { placeBelow, type Rect } from '../popovers/placement';
import { Popover } from '../popovers/Popover';

export interface TimePickerProps {
  anchor: Rect;
  opener?: Element | null;
  hour: number;
  minute: number;
  onSelect: (hour: number, minute: number) => void;
  onClose: () => void;
}

const kWidth = 140;
const kGap = 8;
const two = (value: number) => String(value).padStart(2, '0');

function Column({ count, current, label, onPick }: { count: number; current: number; label: string; onPick: (value: number) => void }) {
  const list = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    const element = list.current;
    const row = element?.querySelector<HTMLElement>('.selected');
    if (element && row) element.scrollTop = row.offsetTop - element.clientHeight / 2 + row.offsetHeight / 2;
    // Centred once when the picker opens.
  }, []);
  return (
    <div className="time-picker-column" ref={list} role="listbox" aria-label={label}>
      {Array.from({ length: count }, (_, value) => (
        <button key={value} type="button" role="option" aria-selected={value === current} className={value === current ? 'selected' : ''} onClick={() => onPick(value)}>
          {two(value)}
        </button>
      ))}
    </div>
  );
}

export function TimePicker({ anchor, opener, hour, minute, onSelect, onClose }: TimePickerProps) {
  return (
    <Popover anchor={anchor} opener={opener} place={(a, s, v) => placeBelow(a, s, v, kGap)} onClose={onClose} className="time-picker" width={kWidth}>
      <div className="time-picker-columns">
        <Column count={24} current={hour} label="hours" onPick={(value) => onSelect(value, minute)} />
        <Column count={60} current={minute} label="minutes" onPick={(value) => onSelect(hour, value)} />
      </div>
    </Popover>
  );
}
