// A sticky note: its text edited in place, six colours and a delete button.
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { useState } from 'react';
import { useEditField } from '../../common/useEditField';
import { useT } from '../../i18n';
import { useBoard } from '../boardContext';
import { kNoteColor, type BoardNode } from '../model';
import { DeleteButton, NodeHandles, SelectedToolbar, Swatches } from './parts';

export const kNoteColors = ['#fde68a', '#bbf7d0', '#bfdbfe', '#fbcfe8', '#fed7aa', '#e5e7eb'] as const;

const isMac = () => /Mac|iPhone|iPad/.test(navigator.platform);

export function NoteNode({ id, data, selected }: NodeProps<BoardNode>) {
  const { t } = useT();
  const { actions } = useBoard();
  const [editing, setEditing] = useState(false);
  const text = typeof data.text === 'string' ? data.text : '';
  const color = typeof data.color === 'string' && data.color !== '' ? data.color : kNoteColor;
  return (
    <div className="canvas-note" style={{ background: color }} onDoubleClick={(event) => {
      event.stopPropagation();
      setEditing(true);
    }}>
      <NodeResizer isVisible={selected} minWidth={120} minHeight={56} />
      <NodeHandles />
      {editing ? (
        <NoteField
          text={text}
          onDone={(value) => {
            setEditing(false);
            if (value !== text) actions.updateData(id, { text: value });
          }}
        />
      ) : (
        <div className={`canvas-note-text${text === '' ? ' empty' : ''}`}>{text === '' ? t('canvas.note') : text}</div>
      )}
      <SelectedToolbar selected={selected && !editing}>
        <Swatches colors={kNoteColors} current={color} onPick={(picked) => actions.updateData(id, { color: picked })} />
        <DeleteButton id={id} label="✕" />
      </SelectedToolbar>
    </div>
  );
}

/** The note's text in a field: leaving it, Escape or Ctrl+Enter (Cmd+Enter on a Mac) ends the edit; Enter breaks the line. */
function NoteField({ text, onDone }: { text: string; onDone: (text: string) => void }) {
  const { field, finish } = useEditField<HTMLTextAreaElement, string>(onDone);
  return (
    <textarea
      ref={field}
      className="canvas-note-input nodrag nowheel"
      defaultValue={text}
      onKeyDown={(event) => {
        event.stopPropagation();
        const mod = isMac() ? event.metaKey : event.ctrlKey;
        if (event.key === 'Escape' || (event.key === 'Enter' && mod)) {
          event.preventDefault();
          finish(event.currentTarget.value);
        }
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
    />
  );
}
