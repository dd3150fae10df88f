// A short list of coloured choices (status or priority).
import type { TaskOption } from './taskOps';
import { placeBelow, type Rect } from '../popovers/placement';
import { Popover } from '../popovers/Popover';

export interface OptionPickerProps<V extends string> {
  anchor: Rect;
  opener?: Element | null;
  options: readonly TaskOption<V>[];
  value: V | null;
  onSelect: (value: V) => void;
  onClose: () => void;
}

const kGap = 6;

export function OptionPicker<V extends string>({ anchor, opener, options, value, onSelect, onClose }: OptionPickerProps<V>) {
  return (
    <Popover anchor={anchor} opener={opener} place={(a, s, v) => placeBelow(a, s, v, kGap)} onClose={onClose} className="option-picker">
      <div role="listbox">
        {options.map((option) => {
          const selected = option.value === value;
          return (
            <button
              key={option.value}
              type="button"
              role="option"
              aria-selected={selected}
              className={`popover-row option-row${selected ? ' selected' : ''}`}
              style={selected ? { background: option.tint, color: option.color } : undefined}
              onClick={() => {
                onSelect(option.value);
                onClose();
              }}
            >
              <span className="option-dot" style={{ background: option.color }} />
              {option.label}
            </button>
          );
        })}
      </div>
    </Popover>
  );
}
