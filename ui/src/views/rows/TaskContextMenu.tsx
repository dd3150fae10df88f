// A task's right-click menu in the views: the task panel's menu with "Go to
// task", placed at the pointer and kept 8 px inside the window.
import { useWorkspace } from '../../engine/hooks';
import { TaskRowMenu } from '../../tasks/panel/TaskRowMenu';
import type { Point, Rect, Size, Viewport } from '../../common/popovers/placement';
import type { ViewRow } from '../viewOps';

export interface TaskContextMenuProps {
  anchor: Rect;
  row: ViewRow;
  onMove: (targetId: string) => void;
  onConvert: () => void;
  onGoToTask: () => void;
  onProperties: () => void;
  onClose: () => void;
}

const kMargin = 8;

export function placeAtPointer(anchor: Rect, size: Size, viewport: Viewport): Point {
  return {
    left: Math.max(kMargin, Math.min(anchor.left, viewport.width - kMargin - size.width)),
    top: Math.max(kMargin, Math.min(anchor.top, viewport.height - kMargin - size.height)),
  };
}

export function TaskContextMenu({ row, ...menu }: TaskContextMenuProps) {
  const project = useWorkspace((state) => state.projects.find((candidate) => candidate.id === row.projectId));
  if (!project) return null;
  return <TaskRowMenu {...menu} project={project} place={placeAtPointer} />;
}
