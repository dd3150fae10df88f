// A frame that groups nodes: a title bar edited in place, its colour, and the
// progress of the cards inside it as the engine counts it.
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { useState } from 'react';
import { useEditField } from '../../common/useEditField';
import { useT } from '../../i18n';
import { useBoard } from '../boardContext';
import { kFrameColor, type BoardNode } from '../model';
import { DeleteButton, NodeHandles, ProgressBar, SelectedToolbar, Swatches } from './parts';

export const kFrameColors = ['#64748b', '#7c3aed', '#2563eb', '#059669', '#d97706', '#dc2626'] as const;

export function FrameNode({ id, data, selected }: NodeProps<BoardNode>) {
  const { t } = useT();
  const board = useBoard();
  const [editing, setEditing] = useState(false);
  const title = typeof data.title === 'string' ? data.title : '';
  const color = typeof data.color === 'string' && data.color !== '' ? data.color : kFrameColor;
  const progress = board.settings?.showProgress ? board.frames[id] : undefined;
  return (
    <div className="canvas-frame" style={{ borderColor: color, background: `${color}14` }}>
      <NodeResizer isVisible={selected} minWidth={160} minHeight={120} color={color} />
      <NodeHandles />
      <div
        className="canvas-frame-bar"
        style={{ background: `${color}24`, borderBottomColor: `${color}4D` }}
        onDoubleClick={(event) => {
          event.stopPropagation();
          setEditing(true);
        }}
      >
        {editing ? (
          <TitleField
            title={title}
            onDone={(value) => {
              setEditing(false);
              if (value !== title) board.actions.updateData(id, { title: value });
            }}
          />
        ) : (
          <span className="canvas-frame-title" style={{ color }}>
            {title === '' ? t('canvas.frameTitle') : title}
          </span>
        )}
        {progress && progress.total > 0 && (
          <span className="canvas-frame-progress">
            <ProgressBar done={progress.done} total={progress.total} color={progress.progressColor} width={60} />
            <span className="canvas-count">
              {progress.done}/{progress.total}
            </span>
          </span>
        )}
      </div>
      <SelectedToolbar selected={selected && !editing}>
        <Swatches colors={kFrameColors} current={color} onPick={(picked) => board.actions.updateData(id, { color: picked })} />
        <DeleteButton id={id} />
      </SelectedToolbar>
    </div>
  );
}

/** Enter, Escape or leaving the field saves the title. */
function TitleField({ title, onDone }: { title: string; onDone: (title: string) => void }) {
  const { field, finish } = useEditField<HTMLInputElement, string>(onDone);
  return (
    <input
      ref={field}
      className="canvas-frame-input nodrag"
      defaultValue={title}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          finish(event.currentTarget.value);
        }
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
    />
  );
}
