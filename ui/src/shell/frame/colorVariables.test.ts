import { describe, expect, it } from 'vitest';
import type { ColorSettings } from '../../engine/protocol';
import { applyColorVariables, withAlpha } from './colorVariables';

class FakeStyle {
  readonly values = new Map<string, string>();
  setProperty(name: string, value: string) {
    this.values.set(name, value);
  }
  removeProperty(name: string) {
    this.values.delete(name);
  }
}

const none: ColorSettings = {
  status: { not_started: null, in_progress: null, done: null },
  priority: { low: null, medium: null, high: null },
  overdue: null,
};

describe('withAlpha', () => {
  it.each([
    ['#22c55e', 0.13, '#22c55e21'],
    ['#22C55E', 1, '#22C55Eff'],
    ['#000000', 0, '#00000000'],
    ['#123456', 2, '#123456ff'],
    ['#123456', -1, '#12345600'],
    ['rgba(1,2,3,0.5)', 0.5, 'rgba(1,2,3,0.5)'],
    ['#abc', 0.5, '#abc'],
  ])('%s at %d gives %s', (color, alpha, expected) => {
    expect(withAlpha(color, alpha)).toBe(expected);
  });
});

describe('applyColorVariables', () => {
  it('writes a status colour with its tints and removes them again on reset', () => {
    const style = new FakeStyle();
    applyColorVariables(style, { ...none, status: { ...none.status, done: '#22c55e' } }, null);
    expect(style.values.get('--status-done')).toBe('#22c55e');
    expect(style.values.get('--status-done-bg')).toBe('#22c55e21');
    expect(style.values.get('--task-mark-done')).toBe('#22c55e38');
    expect(style.values.get('--task-mark-done-hover')).toBe('#22c55e66');
    expect(style.values.get('--task-mark-done-border')).toBe('#22c55e9e');
    applyColorVariables(style, none, null);
    expect(style.values.size).toBe(0);
  });

  it('lets the shown project override status colours it sets, but not priorities or overdue', () => {
    const style = new FakeStyle();
    const colors: ColorSettings = {
      status: { not_started: '#111111', in_progress: null, done: null },
      priority: { low: null, medium: null, high: '#ff0000' },
      overdue: '#ee0000',
    };
    applyColorVariables(style, colors, { in_progress: '#0000ff' });
    expect(style.values.get('--status-not-started')).toBe('#111111');
    expect(style.values.has('--status-done')).toBe(false);
    expect(style.values.get('--status-in-progress')).toBe('#0000ff');
    expect(style.values.get('--priority-high')).toBe('#ff0000');
    expect(style.values.get('--priority-high-bg')).toBe('#ff000021');
    expect(style.values.get('--color-overdue')).toBe('#ee0000');
  });

  it('takes the project colour over the workspace colour of the same status', () => {
    const style = new FakeStyle();
    applyColorVariables(style, { ...none, status: { ...none.status, done: '#111111' } }, { done: '#222222' });
    expect(style.values.get('--status-done')).toBe('#222222');
    applyColorVariables(style, { ...none, status: { ...none.status, done: '#111111' } }, null);
    expect(style.values.get('--status-done')).toBe('#111111');
  });
});

describe('applyColorVariables with stored values that are not colours', () => {
  it('writes none of them', () => {
    const style = new FakeStyle();
    const hostile = 'url(https://example.com/x)';
    applyColorVariables(
      style,
      { status: { ...none.status, done: hostile }, priority: { ...none.priority, high: 'red;x:y' }, overdue: hostile },
      { in_progress: 'var(--x)' },
    );
    expect(style.values.size).toBe(0);
  });
});
