import { describe, expect, it } from 'vitest';
import { wholeBoardTransform } from './capture';
import { framesFirst, toBoardEdge, toBoardNode, toStoredCanvas, type BoardNode, type StoredEdge, type StoredNode } from './model';

describe('stored nodes on the board and back', () => {
  it.each<[string, StoredNode, Partial<BoardNode>]>([
    ['a note keeps its size', { id: 'n', type: 'note', position: { x: 1, y: 2 }, width: 180, height: 90, data: { text: 'a', color: '#fde68a' } }, { width: 180, height: 90 }],
    ['a card grows past its stored height', { id: 't', type: 'taskCard', position: { x: 0, y: 0 }, width: 240, height: 40, data: { taskId: 'x', projectId: 'p' } }, { width: 240, style: { minHeight: 40 } }],
    ['a child keeps its frame', { id: 'c', type: 'note', position: { x: 5, y: 5 }, parentId: 'f', data: { text: '', color: '#fde68a' } }, { parentId: 'f' }],
  ])('%s', (_name, stored, expected) => {
    const board = toBoardNode(stored);
    expect(board).toMatchObject(expected);
    if (!('height' in expected)) expect(board.height).toBeUndefined();
  });

  it('writes the measured size, no view state, and leaves unknown sizes out', () => {
    const measured: BoardNode = { id: 'a', type: 'taskCard', position: { x: 3, y: 4 }, width: 240, measured: { width: 250, height: 96 }, selected: true, data: { taskId: 't', projectId: 'p' } };
    const unmeasured: BoardNode = { id: 'b', type: 'image', position: { x: 0, y: 0 }, measured: { width: 0 }, data: { ref: 'r' } };
    const canvas = toStoredCanvas([measured, unmeasured], [], { x: 10, y: 20, zoom: 1.5 }, undefined);
    expect(canvas).toEqual({
      nodes: [
        { id: 'a', type: 'taskCard', position: { x: 3, y: 4 }, width: 250, height: 96, data: { taskId: 't', projectId: 'p' } },
        { id: 'b', type: 'image', position: { x: 0, y: 0 }, data: { ref: 'r' } },
      ],
      edges: [],
      viewport: { x: 10, y: 20, zoom: 1.5 },
    });
  });

  it('writes an edge with only its stored fields', () => {
    const stored: StoredEdge = { id: 'e', source: 'a', target: 'b', sourceHandle: 'top', label: 'x', style: { type: 'smoothstep' } };
    const board = toBoardEdge(stored, undefined, true);
    expect(board.markerEnd).toBe('veltra-arrow-end-b1b1b7');
    expect(toStoredCanvas([], [board], { x: 0, y: 0, zoom: 1 }, undefined).edges).toEqual([stored]);
  });

  it('puts frames first and keeps the order within each kind', () => {
    const ids = framesFirst([{ id: 'n1', type: 'note' }, { id: 'f1', type: 'frame' }, { id: 'n2', type: 'note' }, { id: 'f2', type: 'frame' }]).map((node) => node.id);
    expect(ids).toEqual(['f1', 'f2', 'n1', 'n2']);
  });
});

describe('wholeBoardTransform', () => {
  it('shows an empty board untransformed', () => {
    expect(wholeBoardTransform([], 800, 600)).toEqual({ x: 0, y: 0, zoom: 1 });
  });

  it('fits the nodes with padding, centred, at most at zoom 2.5', () => {
    const fitted = wholeBoardTransform([{ x: 0, y: 0, width: 560, height: 100 }], 800, 600);
    expect(fitted.zoom).toBeCloseTo(800 / (560 * 1.12));
    expect(fitted.x + 280 * fitted.zoom).toBeCloseTo(400);
    expect(fitted.y + 50 * fitted.zoom).toBeCloseTo(300);
    expect(wholeBoardTransform([{ x: 10, y: 10, width: 20, height: 20 }], 800, 600).zoom).toBe(2.5);
    expect(wholeBoardTransform([{ x: 0, y: 0, width: 100000, height: 10 }], 800, 600).zoom).toBe(0.2);
  });
});
