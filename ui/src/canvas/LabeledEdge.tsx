// The three edge paths with their label drawn at the middle as part of the
// viewport layer (so an exported picture carries it like the nodes).
import { BaseEdge, EdgeLabelRenderer, getBezierPath, getSmoothStepPath, getStraightPath, type EdgeProps, type EdgeTypes } from '@xyflow/react';
import type { BoardEdge } from './model';

type PathOf = (props: EdgeProps<BoardEdge>) => [path: string, labelX: number, labelY: number, ...rest: number[]];

function labeledEdge(pathOf: PathOf) {
  return function LabeledEdge(props: EdgeProps<BoardEdge>) {
    const [path, labelX, labelY] = pathOf(props);
    return (
      <>
        <BaseEdge id={props.id} path={path} {...(props.style ? { style: props.style } : {})} {...(props.markerEnd ? { markerEnd: props.markerEnd } : {})} />
        {typeof props.label === 'string' && props.label !== '' && (
          <EdgeLabelRenderer>
            <div className="canvas-edge-text" style={{ transform: `translate(-50%, -50%) translate(${labelX}px, ${labelY}px)` }}>
              {props.label}
            </div>
          </EdgeLabelRenderer>
        )}
      </>
    );
  };
}

export const edgeTypes: EdgeTypes = {
  default: labeledEdge((props) => getBezierPath(props)),
  smoothstep: labeledEdge((props) => getSmoothStepPath(props)),
  straight: labeledEdge((props) => getStraightPath(props)),
};
