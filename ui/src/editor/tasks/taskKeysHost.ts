// The task keys against the engine: the engine decides the next status and the
// next due date (in the workspace time zone); the toast names the result.
import type { EngineClient } from '../../engine/client';
import { t } from '../../i18n';
import '../mentions/mentionOps';
import type { TaskKeysHost } from './taskKeys';

function report(client: EngineClient, message: string): void {
  void client.request('showToast', { message, tone: 'info' });
}

function failed(error: unknown): void {
  console.error('[editor] task key failed', error);
}

export function createTaskKeysHost(client: EngineClient, projectId: string): TaskKeysHost {
  return {
    cycleStatus: (taskId) => {
      client
        .request('task.cycleStatus', { projectId, taskId })
        .then((status) => report(client, t('hotkey.status', { status: t(`status.${status}`) })))
        .catch(failed);
    },
    setPriority: (taskId, priority) => {
      client
        .request('updateTaskDetails', { projectId, taskId, patch: { priority } })
        .then(() => report(client, t('hotkey.priority', { priority: t(`priority.${priority}`) })))
        .catch(failed);
    },
    stepDueDate: (taskId) => {
      client
        .request('task.stepDueDate', { projectId, taskId })
        .then((step) => report(client, step.date ? t('hotkey.due', { date: step.date }) : t('hotkey.dueCleared')))
        .catch(failed);
    },
  };
}
