// The project badge's right-click menu in the All Tasks view: one item that
// narrows the view to the project.
import { Popover } from '../../common/popovers/Popover';
import type { Rect } from '../../common/popovers/placement';
import { placeAtPointer } from './TaskContextMenu';

/** Written in English in the menu itself. */
const kFilterByProject = 'Filter by project';

export interface ProjectBadgeMenuProps {
  anchor: Rect;
  onFilter: () => void;
  onClose: () => void;
}

export function ProjectBadgeMenu({ anchor, onFilter, onClose }: ProjectBadgeMenuProps) {
  return (
    <Popover anchor={anchor} place={placeAtPointer} onClose={onClose} className="task-menu" label={kFilterByProject}>
      <div role="menu">
        <button
          type="button"
          role="menuitem"
          className="menu-item"
          onClick={() => {
            onClose();
            onFilter();
          }}
        >
          {kFilterByProject}
        </button>
      </div>
    </Popover>
  );
}
