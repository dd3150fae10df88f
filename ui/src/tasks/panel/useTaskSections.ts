// The section heading of each task of a project, as the engine reads it from
// the stored document. Asked again whenever the project changes in the
// replica: its `updatedAt` moves with every saved edit, so typing costs one
// request per save, not one per keystroke or per row.
import { useEffect, useState } from 'react';
import { useEngine } from '../../engine/hooks';
import { reportFailure } from '../../common/reportFailure';

declare module '../../engine/protocol' {
  interface OpTable {
    /** taskId → the text of its section heading; tasks without one are left out. */
    'query.taskSections': { args: { projectId: string }; result: Record<string, string> };
  }
}

const kNone: Readonly<Record<string, string>> = {};

/** Pass a null project to skip the request (the setting is off). */
export function useTaskSections(projectId: string | null, updatedAt: number): Readonly<Record<string, string>> {
  const client = useEngine();
  const [sections, setSections] = useState<Readonly<Record<string, string>>>(kNone);
  useEffect(() => {
    if (projectId === null) return;
    let current = true;
    client
      .request('query.taskSections', { projectId })
      .then((answer) => {
        if (current) setSections(answer);
      })
      .catch(reportFailure('query.taskSections'));
    return () => {
      current = false;
    };
  }, [client, projectId, updatedAt]);
  return projectId === null ? kNone : sections;
}
