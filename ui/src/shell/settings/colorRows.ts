// What the colour dialog shows: its groups and rows for a scope, each row with
// its stored value, the colour its swatch shows (from the engine's colour
// table), and the change that stores a new value.
import { cssColorOrNull } from '../../common/cssColor';
import { statusColorsOf, type TaskColorTable } from '../../common/taskColors';
import type { ColorSettings, OpArgs, StatusColors, TaskPriority, TaskStatus } from '../../engine/protocol';

export type ColorScope = { kind: 'global' } | { kind: 'project'; projectId: string };

/** The engine call that stores one row's value (null = back to the default). */
export type ColorChange =
  | { op: 'setColors'; args: OpArgs<'setColors'> }
  | { op: 'setProjectStatusColors'; args: OpArgs<'setProjectStatusColors'> };

export interface ColorRow {
  key: string;
  /** The i18n key of the row's label. */
  labelKey: string;
  /** The stored value, or null when the row is unset. */
  value: string | null;
  /** The colour the swatch shows. */
  effective: string;
  change: (value: string | null) => ColorChange;
}

export interface ColorGroup {
  titleKey: string;
  rows: ColorRow[];
}

const kStatuses: readonly TaskStatus[] = ['not_started', 'in_progress', 'done'];
const kPriorities: readonly TaskPriority[] = ['high', 'medium', 'low'];

function stored(value: string | null | undefined): string | null {
  return value ? value : null;
}

/** A chosen colour reaches the swatch only when it is a colour. */
function shown(effective: string, builtIn: string): string {
  return cssColorOrNull(effective) ?? builtIn;
}

export function colorGroups(
  scope: ColorScope,
  colors: ColorSettings,
  projectColors: StatusColors | null | undefined,
  table: TaskColorTable,
): ColorGroup[] {
  const builtIn = table.builtIn;
  if (scope.kind === 'project') {
    const effective = statusColorsOf(table, scope.projectId);
    const projectId = scope.projectId;
    return [
      {
        titleKey: 'colors.statuses',
        rows: kStatuses.map((status) => ({
          key: status,
          labelKey: `status.${status}`,
          value: stored(projectColors?.[status]),
          effective: shown(effective[status], builtIn.status[status]),
          change: (value) => ({ op: 'setProjectStatusColors', args: { projectId, colors: { [status]: value } } }),
        })),
      },
    ];
  }
  return [
    {
      titleKey: 'colors.statuses',
      rows: kStatuses.map((status) => globalRow('status', status, colors.status?.[status], shown(table.status[status], builtIn.status[status]))),
    },
    {
      titleKey: 'colors.priorities',
      rows: kPriorities.map((priority) =>
        globalRow('priority', priority, colors.priority?.[priority], shown(table.priority[priority], builtIn.priority[priority])),
      ),
    },
    {
      titleKey: 'colors.overdue',
      rows: [
        {
          key: 'overdue',
          labelKey: 'colors.overdueLabel',
          value: stored(colors.overdue),
          effective: shown(table.overdue, builtIn.overdue),
          change: (value) => ({ op: 'setColors', args: { partial: { overdue: value } } }),
        },
      ],
    },
  ];
}

/** A status or priority row of the workspace's colours; its label is the status or priority name. */
function globalRow(group: 'status' | 'priority', key: TaskStatus | TaskPriority, value: string | null | undefined, effective: string): ColorRow {
  return {
    key,
    labelKey: `${group}.${key}`,
    value: stored(value),
    effective,
    change: (next) => ({ op: 'setColors', args: { partial: { [group]: { [key]: next } } } }),
  };
}

/** Where the colour picker starts: the colour when it is six-digit hexadecimal, else black. */
export function pickerStart(color: string): string {
  return /^#[0-9a-fA-F]{6}$/.test(color) ? color.toLowerCase() : '#000000';
}
