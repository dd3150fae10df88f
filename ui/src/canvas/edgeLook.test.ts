import { describe, expect, it } from 'vitest';
import { arrowMarkerId, edgeLook, markerColors, mergeEdgeStyle } from './edgeLook';
import type { CanvasSettings, EdgeStyle } from './model';

const settings = (edge: { color: string; width: 'thin' | 'medium' | 'thick' }): CanvasSettings => ({ edge });

describe('edge appearance', () => {
  it.each<[string, EdgeStyle | undefined, CanvasSettings | undefined, { type: string; stroke: string; width: number; dash?: string }]>([
    ['no style, no settings: stepped, grey, medium', undefined, undefined, { type: 'smoothstep', stroke: '#b1b1b7', width: 2 }],
    ['the settings colour and width', undefined, settings({ color: '#ff0000', width: 'thick' }), { type: 'smoothstep', stroke: '#ff0000', width: 3.5 }],
    ['an empty settings colour counts as unset', undefined, settings({ color: '', width: 'thin' }), { type: 'smoothstep', stroke: '#b1b1b7', width: 1 }],
    ['the edge colour wins; curved; dashed', { color: '#00ff00', type: 'bezier', dashed: true }, settings({ color: '#ff0000', width: 'medium' }), { type: 'default', stroke: '#00ff00', width: 2, dash: '6 4' }],
    ['straight', { type: 'straight' }, undefined, { type: 'straight', stroke: '#b1b1b7', width: 2 }],
  ])('%s', (_name, style, board, expected) => {
    const look = edgeLook(style, board);
    expect(look.type).toBe(expected.type);
    expect(look.style.stroke).toBe(expected.stroke);
    expect(look.style.strokeWidth).toBe(expected.width);
    expect(look.style.strokeDasharray).toBe(expected.dash);
    expect(look.markerEnd).toBe(arrowMarkerId(expected.stroke));
  });

  it('names markers by the colour without other characters than ASCII letters and digits', () => {
    expect(arrowMarkerId('#B1b1b7')).toBe('veltra-arrow-end-B1b1b7');
    expect(arrowMarkerId('rgb(1, 2, 3)')).toBe('veltra-arrow-end-rgb123');
  });

  it('defines one marker per colour: the default, the settings colour and every colour in use', () => {
    expect(markerColors([undefined, { color: '#123456' }, { color: '#123456' }], settings({ color: '#ff0000', width: 'medium' }))).toEqual(['#b1b1b7', '#ff0000', '#123456']);
  });
});

describe('mergeEdgeStyle', () => {
  it.each<[string, EdgeStyle | undefined, Partial<EdgeStyle>, EdgeStyle | undefined]>([
    ['a stored stepped type is dropped on the first edit', { type: 'smoothstep' }, { dashed: false }, undefined],
    ['a colour is added to what is there', { dashed: true }, { color: '#ff0000' }, { dashed: true, color: '#ff0000' }],
    ['an empty colour is removed', { color: '#ff0000', type: 'straight' }, { color: '' }, { type: 'straight' }],
    ['choosing stepped removes the type', { type: 'bezier' }, { type: 'smoothstep' }, undefined],
    ['undashing leaves nothing', { dashed: true }, { dashed: false }, undefined],
  ])('%s', (_name, current, change, expected) => {
    expect(mergeEdgeStyle(current, change)).toEqual(expected);
  });
});
