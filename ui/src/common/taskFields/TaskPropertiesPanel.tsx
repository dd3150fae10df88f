// Everything about one task in a small panel: when it was made, its due date
// (with or without an exact time), status, priority, the projects that
// mention it, and its link.
import { useState } from 'react';
import { useEngine, useEngineQuery } from '../../engine/hooks';
import type { Task, TaskDetailsPatch } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Icon } from '../Icon';
import { absoluteLink, navigateTo, projectLink, taskLink } from '../routes';
import { reportFailure } from '../reportFailure';
import { changeDueDate, kDefaultHour, kDefaultMinute, type DueAction } from './dueDatePatch';
import { kPriorities, kStatuses, taskOptions } from './taskOps';
import { DatePicker } from './DatePicker';
import { placePreferAbove, type Rect } from '../popovers/placement';
import { Popover, rectOf } from '../popovers/Popover';
import { OptionButtons, PropsHead, PropsSection } from './PropsParts';
import { TimePicker } from './TimePicker';

/** A project that mentions the task, and how often. */
export interface BacklinkEntry {
  projectId: string;
  projectName: string;
  count: number;
}

declare module '../../engine/protocol' {
  interface OpTable {
    'query.backlinks': { args: { taskId: string }; result: BacklinkEntry[] };
  }
}

export interface TaskPropertiesPanelProps {
  task: Task;
  projectId: string;
  anchor: Rect;
  opener?: Element | null;
  onClose: () => void;
}

const kWidth = 264;
const kGap = 8;

export function TaskPropertiesPanel({ task, projectId, anchor, opener, onClose }: TaskPropertiesPanelProps) {
  const client = useEngine();
  const { t, tn } = useT();
  const [picker, setPicker] = useState<{ kind: 'date' | 'time'; element: HTMLElement } | null>(null);
  const backlinks = useEngineQuery('query.backlinks', { taskId: task.id });
  const hasTime = task.dueHasTime === true;
  // The dates as the engine reads them on the workspace zone's clock; asked again whenever the workspace changes.
  const dates = useEngineQuery('calendar.taskDates', { projectId, taskId: task.id }).data;
  const overdue = dates?.overdue === true;
  const clock = dates?.clock ?? { hour: kDefaultHour, minute: kDefaultMinute };

  const patch = (change: TaskDetailsPatch | null) => {
    if (change) void client.request('updateTaskDetails', { projectId, taskId: task.id, patch: change });
  };
  const due = (action: DueAction) => void changeDueDate(client, projectId, task, action).catch(reportFailure('updateTaskDetails'));
  const togglePicker = (kind: 'date' | 'time', element: HTMLElement) =>
    setPicker((open) => (open?.kind === kind ? null : { kind, element }));
  const copyLink = () => {
    navigator.clipboard?.writeText(absoluteLink(taskLink(projectId, task.id))).catch(() => undefined);
  };

  return (
    <Popover anchor={anchor} opener={opener} place={(a, s, v) => placePreferAbove(a, s, v, kGap)} onClose={onClose} className="task-props" width={kWidth} label={t('tasks.properties')}>
      <PropsHead title={task.text || t('tasks.properties')} onClose={onClose} />
      <PropsSection caption={t('taskSettings.created')}>
        <div className="props-value">
          {dates ? `${dates.created.day} ${dates.created.time}` : '…'}
        </div>
      </PropsSection>
      <PropsSection
        caption={
          <>
            <span>{t('taskSettings.dueDate')}</span>
            <label className="props-switch">
              <span>{t('taskSettings.exactTime')}</span>
              <button
                type="button"
                role="switch"
                aria-checked={hasTime}
                aria-label={t('taskSettings.exactTime')}
                className={`switch${hasTime ? ' on' : ''}`}
                onClick={() => due({ change: 'exactTime', on: !hasTime })}
              >
                <span className="switch-knob" />
              </button>
            </label>
          </>
        }
      >
        <div className="props-due">
          <button
            type="button"
            className={`props-field props-date${task.dueDate === null ? ' unset' : ''}${overdue ? ' overdue' : ''}`}
            onClick={(event) => togglePicker('date', event.currentTarget)}
          >
            <Icon name="calendar" size={14} />
            {task.dueDate === null ? t('taskSettings.notSet') : (dates?.due?.day ?? '…')}
          </button>
          {hasTime && (
            <button
              type="button"
              className="props-field props-time"
              disabled={task.dueDate === null}
              onClick={(event) => togglePicker('time', event.currentTarget)}
            >
              {task.dueDate === null ? '09:00' : (dates?.due?.time ?? '…')}
            </button>
          )}
        </div>
      </PropsSection>
      <PropsSection caption={t('filters.status')}>
        <OptionButtons options={taskOptions('status', kStatuses, t)} value={task.status} onPick={(status) => patch({ status })} />
      </PropsSection>
      <PropsSection caption={t('filters.priority')}>
        <OptionButtons options={taskOptions('priority', kPriorities, t)} value={task.priority ?? null} onPick={(priority) => patch({ priority })} />
      </PropsSection>
      <PropsSection caption={t('mentions.backlinksTitle')}>
        {(backlinks.data ?? []).length === 0 ? (
          <div className="props-muted">{backlinks.data ? t('mentions.backlinksEmpty') : t('common.loading')}</div>
        ) : (
          <div className="props-backlinks">
            {backlinks.data!.map((entry) => (
              <button
                key={entry.projectId}
                type="button"
                className="popover-row props-backlink"
                onClick={() => {
                  navigateTo(projectLink(entry.projectId));
                  onClose();
                }}
              >
                <Icon name="document" size={14} />
                <span className="props-backlink-name">{entry.projectName}</span>
                {entry.count > 1 && <span className="props-backlink-count">{tn('mentions.count', entry.count)}</span>}
              </button>
            ))}
          </div>
        )}
      </PropsSection>
      <button type="button" className="props-copy" onClick={copyLink}>
        <Icon name="link" size={14} />
        {t('common.copyLink')}
      </button>
      {picker?.kind === 'date' && (
        <DatePicker
          anchor={rectOf(picker.element)}
          opener={picker.element}
          value={task.dueDate}
          clearable
          onSelect={(_dueDate, date) => due(date === null ? { change: 'clear' } : { change: 'day', date })}
          onClose={() => setPicker(null)}
        />
      )}
      {picker?.kind === 'time' && (
        <TimePicker
          anchor={rectOf(picker.element)}
          opener={picker.element}
          hour={clock.hour}
          minute={clock.minute}
          onSelect={(hour, minute) => due({ change: 'time', hour, minute })}
          onClose={() => setPicker(null)}
        />
      )}
    </Popover>
  );
}
