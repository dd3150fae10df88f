// The small popover that changes one field of a task from a badge: the status
// or priority picker, or the due-day calendar. The task panel, the task views'
// rows and the canvas task cards all open it the same way.
import { useEngine } from '../../engine/hooks';
import type { Task, TaskDetailsPatch } from '../../engine/protocol';
import { useT } from '../../i18n';
import { reportFailure } from '../reportFailure';
import { changeDueDate } from './dueDatePatch';
import { kPriorities, kStatuses, taskOptions } from './taskOps';
import { DatePicker } from './DatePicker';
import { OptionPicker } from './OptionPicker';
import { rectOf } from '../popovers/Popover';

export type TaskField = 'status' | 'priority' | 'due';

export interface TaskFieldPickerProps {
  field: TaskField;
  /** The badge that opened the picker: it is placed against it and gets focus back. */
  element: HTMLElement;
  projectId: string;
  task: Task;
  /** A status or priority other than the task's own; due days are saved by the picker itself. */
  onPatch: (patch: TaskDetailsPatch) => void;
  onClose: () => void;
}

export function TaskFieldPicker({ field, element, projectId, task, onPatch, onClose }: TaskFieldPickerProps) {
  const client = useEngine();
  const { t } = useT();
  const anchor = rectOf(element);
  if (field === 'status') {
    return (
      <OptionPicker
        anchor={anchor}
        opener={element}
        options={taskOptions('status', kStatuses, t)}
        value={task.status}
        onSelect={(status) => {
          if (status !== task.status) onPatch({ status });
        }}
        onClose={onClose}
      />
    );
  }
  if (field === 'priority') {
    return (
      <OptionPicker
        anchor={anchor}
        opener={element}
        options={taskOptions('priority', kPriorities, t)}
        value={task.priority ?? null}
        onSelect={(priority) => {
          if (priority !== task.priority) onPatch({ priority });
        }}
        onClose={onClose}
      />
    );
  }
  return (
    <DatePicker
      anchor={anchor}
      opener={element}
      value={task.dueDate}
      clearable
      onSelect={(_dueDate, date) =>
        void changeDueDate(client, projectId, task, date === null ? { change: 'clear' } : { change: 'day', date }).catch(reportFailure('updateTaskDetails'))
      }
      onClose={onClose}
    />
  );
}
