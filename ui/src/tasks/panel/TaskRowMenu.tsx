// A task's right-click menu: move to another project of the same kind,
// convert to a project, go to the task (where offered), properties.
import { useState } from 'react';
import { useWorkspace } from '../../engine/hooks';
import type { Project } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Popover, type Placement } from '../../common/popovers/Popover';
import { placeBelow, type Rect } from '../../common/popovers/placement';

export interface TaskRowMenuProps {
  anchor: Rect;
  project: Project;
  onMove: (targetId: string) => void;
  onConvert: () => void;
  onProperties: () => void;
  /** Adds "Go to task" before "Properties". */
  onGoToTask?: () => void;
  /** Where the menu goes; below the anchor by default. */
  place?: Placement;
  onClose: () => void;
}

const kGap = 4;

export function TaskRowMenu({ anchor, project, onMove, onConvert, onProperties, onGoToTask, place, onClose }: TaskRowMenuProps) {
  const { t } = useT();
  const [choosing, setChoosing] = useState(false);
  const kind = project.kind ?? 'text';
  const targets = useWorkspace((state) => state.projects.filter((other) => other.id !== project.id && (other.kind ?? 'text') === kind));
  const folders = useWorkspace((state) => state.folders);
  const run = (action: () => void) => () => {
    onClose();
    action();
  };
  return (
    <Popover anchor={anchor} place={place ?? ((a, s, v) => placeBelow(a, s, v, kGap))} onClose={onClose} className="task-menu" label={t('tasks.moveToProject')}>
      {choosing ? (
        targets.length === 0 ? (
          <div className="task-menu-empty">{t('tasks.noSameTypeProjects')}</div>
        ) : (
          <div className="task-menu-targets">
            {targets.map((target) => (
              <button key={target.id} type="button" role="menuitem" className="menu-item task-menu-target" onClick={run(() => onMove(target.id))}>
                <span className="task-menu-name">{target.name}</span>
                {target.folderId && <span className="task-menu-folder">{folders.find((folder) => folder.id === target.folderId)?.name}</span>}
              </button>
            ))}
          </div>
        )
      ) : (
        <>
          <button type="button" role="menuitem" className="menu-item" onClick={() => setChoosing(true)}>
            {t('tasks.moveToProject')}
          </button>
          <button type="button" role="menuitem" className="menu-item" onClick={run(onConvert)}>
            {t('tasks.convertToProject')}
          </button>
          <div className="menu-separator" />
          {onGoToTask && (
            <button type="button" role="menuitem" className="menu-item" onClick={run(onGoToTask)}>
              {t('focus.goToTask')}
            </button>
          )}
          <button type="button" role="menuitem" className="menu-item" onClick={run(onProperties)}>
            {t('tasks.properties')}
          </button>
        </>
      )}
    </Popover>
  );
}
