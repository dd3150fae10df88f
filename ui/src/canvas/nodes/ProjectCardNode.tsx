// A card showing a live project: its colour, name, task count and, when the
// board shows progress, a bar in the colour the engine chose.
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { navigateTo, projectLink } from '../../common/routes';
import { useBoard } from '../boardContext';
import type { BoardNode } from '../model';
import { NodeHandles, OpenAndUnlink, ProgressBar, RemovedCard, SelectedToolbar } from './parts';

export function ProjectCardNode({ id, data, selected }: NodeProps<BoardNode>) {
  const { t } = useT();
  const board = useBoard();
  const projectId = typeof data.projectId === 'string' ? data.projectId : '';
  const info = board.projects[projectId];
  if (!board.cardsLoaded)
    return (
      <div className="canvas-card canvas-project">
        <NodeHandles />
      </div>
    );
  if (!info?.exists) return <RemovedCard id={id} />;
  const open = () => navigateTo(projectLink(projectId));
  return (
    <div className="canvas-card canvas-project" style={{ borderTopColor: info.color }} onDoubleClick={open}>
      <NodeResizer isVisible={selected} minWidth={150} minHeight={64} />
      <NodeHandles />
      <div className="canvas-card-top">
        <span className="canvas-project-icon" style={{ color: info.color }}>
          <Icon name="folder" size={16} />
        </span>
        <span className="canvas-project-name">{info.name}</span>
        <button type="button" className="canvas-open-button nodrag" title={t('canvas.open')} aria-label={t('canvas.open')} onClick={open}>
          <Icon name="arrowRight" size={13} />
        </button>
      </div>
      <div className="canvas-project-meta">
        <span className="canvas-count">
          {info.done}/{info.total}
        </span>
        {board.settings?.showProgress && info.total > 0 && <ProgressBar done={info.done} total={info.total} color={info.progressColor} />}
      </div>
      <SelectedToolbar selected={selected}>
        <OpenAndUnlink id={id} onOpen={open} />
      </SelectedToolbar>
    </div>
  );
}
