// A picture from the image store, fitted into the node; a placeholder icon
// while it loads or when its reference cannot be resolved.
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { useState } from 'react';
import { displaySource } from '../../editor/images/imageSources';
import { Icon } from '../../common/Icon';
import type { BoardNode } from '../model';
import { DeleteButton, NodeHandles, SelectedToolbar } from './parts';

export function ImageNode({ id, data, selected }: NodeProps<BoardNode>) {
  const ref = typeof data.ref === 'string' ? data.ref : '';
  const source = ref.startsWith('veltra-image://') ? displaySource(ref) : null;
  const [state, setState] = useState<'loading' | 'shown' | 'failed'>('loading');
  return (
    <div className="canvas-image">
      <NodeResizer isVisible={selected} minWidth={60} minHeight={40} keepAspectRatio />
      <NodeHandles />
      {source && state !== 'failed' && (
        <img src={source} alt="" draggable={false} style={state === 'shown' ? undefined : { visibility: 'hidden' }} onLoad={() => setState('shown')} onError={() => setState('failed')} />
      )}
      {(!source || state !== 'shown') && (
        <span className="canvas-image-placeholder">
          <Icon name="image" size={28} />
        </span>
      )}
      <SelectedToolbar selected={selected}>
        <DeleteButton id={id} />
      </SelectedToolbar>
    </div>
  );
}
