// The panel's filter and sort popover: status and priority check items, sort
// radio items; each click applies at once.
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { Popover } from '../../common/popovers/Popover';
import { placeBelowRightAligned, type Rect } from '../../common/popovers/placement';
import { kStatuses, optionColor } from '../../common/taskFields/taskOps';
import { toggled, type PanelFilters, type PanelSort } from './taskList';

const kWidth = 210;
const kGap = 8;
const kPriorityOrder = ['high', 'medium', 'low'] as const;
const kSorts: readonly PanelSort[] = ['default', 'dueDate', 'priority', 'status'];

export interface FilterPopoverProps {
  anchor: Rect;
  opener: Element | null;
  filters: PanelFilters;
  onChange: (filters: PanelFilters) => void;
  onClose: () => void;
}

function Item({ checked, radio, color, label, onClick }: { checked: boolean; radio?: boolean; color?: string; label: string; onClick: () => void }) {
  return (
    <button type="button" role={radio ? 'menuitemradio' : 'menuitemcheckbox'} aria-checked={checked} className={`popover-row filter-item${checked ? ' checked' : ''}`} onClick={onClick}>
      <span className={`filter-mark${radio ? ' radio' : ''}`}>{checked && (radio ? <span className="filter-dot" /> : <Icon name="check" size={11} />)}</span>
      {color && <span className="option-dot" style={{ background: color }} />}
      <span style={color ? { color } : undefined}>{label}</span>
    </button>
  );
}

export function FilterPopover({ anchor, opener, filters, onChange, onClose }: FilterPopoverProps) {
  const { t } = useT();
  return (
    <Popover anchor={anchor} opener={opener} place={(a, s, v) => placeBelowRightAligned(a, s, v, kGap)} onClose={onClose} className="filter-popover" width={kWidth} label={t('taskPanel.filterAndSort')}>
      <div className="popover-caption filter-caption">{t('filters.filter')}</div>
      <div className="filter-group-label">{t('filters.status')}</div>
      {kStatuses.map((status) => (
        <Item
          key={status}
          checked={filters.statuses.includes(status)}
          color={optionColor('status', status)}
          label={t(`status.${status}`)}
          onClick={() => onChange({ ...filters, statuses: toggled(filters.statuses, status) })}
        />
      ))}
      <div className="filter-group-label">{t('filters.priority')}</div>
      {kPriorityOrder.map((priority) => (
        <Item
          key={priority}
          checked={filters.priorities.includes(priority)}
          color={optionColor('priority', priority)}
          label={t(`priority.${priority}`)}
          onClick={() => onChange({ ...filters, priorities: toggled(filters.priorities, priority) })}
        />
      ))}
      <div className="filter-divider" />
      <div className="popover-caption filter-caption">{t('filters.sort')}</div>
      {kSorts.map((sort) => (
        <Item key={sort} radio checked={filters.sort === sort} label={t(`sort.${sort}`)} onClick={() => onChange({ ...filters, sort })} />
      ))}
    </Popover>
  );
}
