import { describe, expect, it } from 'vitest';
import type { TaskColorTable } from '../../common/taskColors';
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

const builtIn: TaskColorTable['builtIn'] = {
  status: { not_started: '#64748b', in_progress: '#3b82f6', done: '#22c55e' },
  priority: { low: '#22c55e', medium: '#eab308', high: '#ef4444' },
  overdue: '#ef4444',
};
const plain: TaskColorTable = { ...builtIn, projects: {}, builtIn };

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
  it('writes a chosen status colour with its tints and the editor marks, and removes them for the built-in colour', () => {
    const style = new FakeStyle();
    applyColorVariables(style, { ...plain, status: { ...plain.status, done: '#123456' } }, null);
    expect(style.values.get('--status-done')).toBe('#123456');
    expect(style.values.get('--status-done-bg')).toBe('#12345621');
    expect(style.values.get('--task-mark-done')).toBe('#12345638');
    expect(style.values.get('--task-mark-done-hover')).toBe('#12345666');
    expect(style.values.get('--task-mark-done-border')).toBe('#1234569e');
    applyColorVariables(style, plain, null);
    expect(style.values.size).toBe(0);
  });

  it('takes the shown project’s status colours from the table, and the workspace’s priorities and overdue', () => {
    const style = new FakeStyle();
    const table: TaskColorTable = {
      ...plain,
      priority: { ...plain.priority, high: '#ff0000' },
      overdue: '#ee0000',
      projects: { p1: { not_started: '#111111', in_progress: '#0000ff', done: '#22c55e' } },
    };
    applyColorVariables(style, table, 'p1');
    expect(style.values.get('--status-not-started')).toBe('#111111');
    expect(style.values.get('--status-in-progress')).toBe('#0000ff');
    expect(style.values.get('--priority-high')).toBe('#ff0000');
    expect(style.values.get('--priority-high-bg')).toBe('#ff000021');
    expect(style.values.get('--color-overdue')).toBe('#ee0000');
    applyColorVariables(style, table, 'p2');
    expect(style.values.has('--status-in-progress')).toBe(false);
  });
});

describe('applyColorVariables with stored values that are not colours', () => {
  it('writes none of them', () => {
    const style = new FakeStyle();
    const hostile = 'url(https://example.com/x)';
    applyColorVariables(
      style,
      { ...plain, status: { ...plain.status, done: hostile }, priority: { ...plain.priority, high: 'red;x:y' }, overdue: hostile },
      null,
    );
    expect(style.values.has('--status-done')).toBe(false);
    expect(style.values.has('--task-mark-done')).toBe(false);
    expect(style.values.has('--priority-high')).toBe(false);
    expect(style.values.has('--color-overdue')).toBe(false);
  });
});
