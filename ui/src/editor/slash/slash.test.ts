// The "/" menu's filter, its submenus and the one that opens by itself, which
// block kinds the turn-into entries leave alone, the placeholders, and the
// colour break after Enter.
import { getSchema } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import en from '../../../../i18n/en.json';
import { Translator, type Dictionary } from '../../i18n/translate';
import { buildExtensions } from '../extensions';
import { placeholderFor } from '../placeholders';
import { colorBreakPlugin, keepPendingColor } from './blockColor';
import { caretBlockIs, slashCommands } from './slashCommands';
import { backToMain, filterEntries, stateForQuery, submenuOpeningByItself, visibleEntries } from './slashMenuModel';

const translator = new Translator({ en: en as Dictionary }, 'en');
const main = slashCommands((key, params) => translator.t(key, params));
const ids = (entries: readonly { id: string }[]) => entries.map((entry) => entry.id);
const entry = (id: string) => main.find((candidate) => candidate.id === id)!;

describe('slash command table', () => {
  it('lists the commands in menu order with their titles and descriptions', () => {
    expect(ids(main)).toEqual([
      'text', 'heading1', 'heading2', 'heading3', 'bulletList', 'orderedList', 'taskList', 'toggle', 'quote',
      'callout', 'codeBlock', 'table', 'divider', 'task', 'turnInto', 'mentionTask', 'color', 'link', 'image',
    ]);
    expect(main.map((command) => command.title).slice(0, 5)).toEqual(['Text', 'Heading 1', 'Heading 2', 'Heading 3', 'Bulleted list']);
    expect(entry('task').description).toBe('Task mode: text until Enter becomes a task');
    expect(main.every((command) => command.description && !command.description.startsWith('slash'))).toBe(true);
    expect(main.every((command) => Boolean(command.run) !== Boolean(command.submenu))).toBe(true);
  });

  it('has a turn-into submenu of the eleven block kinds', () => {
    expect(ids(entry('turnInto').submenu!)).toEqual(ids(main.slice(0, 11)));
    expect(entry('turnInto').submenu!.map((kind) => kind.title)).toEqual(main.slice(0, 11).map((kind) => kind.title));
  });

  it('has a colour submenu of eleven text and nine background entries, "Default" for removal', () => {
    const titles = entry('color').submenu!.map((color) => color.title);
    expect(titles).toHaveLength(20);
    expect(titles.slice(0, 3)).toEqual(['Default text', 'Red text', 'Orange text']);
    expect(titles[10]).toBe('Light text');
    expect(titles.slice(11, 13)).toEqual(['Default background', 'Yellow background']);
    expect(titles[19]).toBe('Gray background');
    expect(entry('color').submenu!.map((color) => color.description)).toEqual([
      ...Array(11).fill('Text color'),
      ...Array(9).fill('Background color'),
    ]);
  });
});

describe('slash filter', () => {
  it.each([
    ['', ids(main)],
    ['h2', ['heading2']],
    ['  H2 ', ['heading2']],
    ['HEADING', ['heading1', 'heading2', 'heading3']],
    ['заголовок', ['heading1', 'heading2', 'heading3']],
    ['col', ['color']],
    ['turn', ['turnInto']],
    ['list', ['bulletList', 'orderedList', 'taskList']],
    ['task', ['task', 'mentionTask']],
    ['@', ['mentionTask']],
    ['ссылка', ['link']],
    ['zzqx', []],
  ])('"%s" keeps %j', (query, expected) => {
    expect(ids(filterEntries(main, query))).toEqual(expected);
  });
});

describe('submenus', () => {
  it.each([
    ['col', 'color'],
    ['цвет', 'color'],
    ['turn', null],
    ['c', null],
    ['', null],
  ])('query "%s" opens %s by itself', (query, expected) => {
    expect(submenuOpeningByItself(filterEntries(main, query))?.id ?? null).toBe(expected);
    expect(stateForQuery(main, query).submenu).toBe(expected);
  });

  it('shows the open submenu, and goes back to the main list on its entry', () => {
    const opened = stateForQuery(main, 'col');
    expect(visibleEntries(main, opened)).toHaveLength(20);
    expect(backToMain(main, opened)).toEqual({ query: 'col', submenu: null, highlight: 0 });
    const turn = { query: '', submenu: 'turnInto', highlight: 3 };
    expect(ids(visibleEntries(main, turn))).toHaveLength(11);
    expect(backToMain(main, turn)).toEqual({ query: '', submenu: null, highlight: ids(main).indexOf('turnInto') });
  });
});

const schema = getSchema(buildExtensions());

function stateAt(doc: PmNode, text: string) {
  let pos = -1;
  doc.descendants((node, at) => {
    if (pos < 0 && node.isText && node.text!.includes(text)) pos = at + node.text!.indexOf(text);
    return pos < 0;
  });
  return EditorState.create({ doc, selection: TextSelection.create(doc, pos) });
}

describe('turn-into leaves a block of its own kind alone', () => {
  const paragraph = (text: string) => ({ type: 'paragraph', content: [{ type: 'text', text }] });
  const item = (type: string, ...content: object[]) => ({ type, content });
  const doc = schema.nodeFromJSON({
    type: 'doc',
    content: [
      item('bulletList', item('listItem', paragraph('bullet'), item('orderedList', item('listItem', paragraph('nested'))))),
      item('blockquote', paragraph('quoted')),
      paragraph('plain'),
    ],
  });
  it.each([
    ['bullet', 'bulletList', true],
    ['bullet', 'orderedList', false],
    // The nearest list decides: a numbered list inside a bullet list is numbered.
    ['nested', 'orderedList', true],
    ['nested', 'bulletList', false],
    ['quoted', 'blockquote', true],
    ['plain', 'blockquote', false],
    ['plain', 'details', false],
  ])('caret in "%s" is in a %s: %s', (text, type, expected) => {
    expect(caretBlockIs(stateAt(doc, text), type)).toBe(expected);
  });
});

describe('placeholders', () => {
  const texts = { doc: 'Describe', toggle: 'Toggle', todo: 'To-do' };
  const doc = schema.nodeFromJSON({
    type: 'doc',
    content: [
      { type: 'paragraph' },
      { type: 'paragraph' },
      { type: 'details', content: [{ type: 'detailsSummary' }, { type: 'detailsContent', content: [{ type: 'paragraph' }] }] },
      { type: 'taskList', content: [{ type: 'taskItem', content: [{ type: 'paragraph' }] }] },
      { type: 'heading', attrs: { level: 2 } },
    ],
  });
  const hints: (string | null)[] = [];
  doc.descendants((node, _pos, parent, index) => {
    if (node.isTextblock) hints.push(placeholderFor(node, parent!, index, texts));
    return !node.isTextblock;
  });
  it('hints the first empty paragraph, toggle summaries and to-do paragraphs only', () => {
    expect(hints).toEqual(['Describe', null, 'Toggle', null, 'To-do', null]);
  });
  it('shows nothing in a block with text', () => {
    const filled = schema.nodeFromJSON({ type: 'paragraph', content: [{ type: 'text', text: 'x' }] });
    expect(placeholderFor(filled, doc, 0, texts)).toBeNull();
  });
});

describe('colour break on Enter', () => {
  const red = schema.marks.textStyle!.create({ color: '#ef4444' });
  const yellow = schema.marks.highlight!.create({ color: '#fef08a' });
  const bold = schema.marks.bold!.create();
  const doc = schema.nodeFromJSON({
    type: 'doc',
    content: [{ type: 'paragraph', content: [{ type: 'text', text: 'red', marks: [red.toJSON(), yellow.toJSON(), bold.toJSON()] }] }],
  });
  const start = () =>
    EditorState.create({ doc, plugins: [colorBreakPlugin()], selection: TextSelection.create(doc, 4) });
  /** Enter at the end of the text: a split that carries the marks on, as the editor's Enter does. */
  const enter = (state: EditorState) => {
    const tr = state.tr.split(4);
    return tr.ensureMarks([red, yellow, bold]);
  };

  it('drops the pending text and background colours on the new empty line, keeps the rest', () => {
    const next = start().apply(enter(start()));
    expect(next.storedMarks?.map((mark) => mark.type.name)).toEqual(['bold']);
  });
  it('keeps a colour chosen on purpose for an empty line', () => {
    const next = start().apply(keepPendingColor(enter(start())));
    expect(next.storedMarks).toHaveLength(3);
  });
  it('leaves the marks alone while the line has text', () => {
    const state = start();
    const next = state.apply(state.tr.insertText('!', 4).setStoredMarks([red, bold]));
    expect(next.storedMarks).toHaveLength(2);
  });
});
