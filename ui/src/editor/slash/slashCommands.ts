// The "/" menu's commands in menu order, with their aliases (English and
// Russian, so either keyboard layout finds them) and what each one does.
import { findParentNode, type ChainedCommands, type Editor, type Range } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import { kBackgroundColors, kTextColors, type PaletteColor } from '../palettes';
import { applyBlockColor } from './blockColor';
import type { SlashEntry, SlashIcon } from './slashMenuModel';

export type SlashRun = (editor: Editor, range: Range) => void;
export type SlashCommandEntry = SlashEntry<SlashRun>;
export type SlashText = (key: string, params?: Record<string, string>) => string;

const kListTypes = ['bulletList', 'orderedList', 'taskList'];

/** Whether the caret's block already is of `type`: the nearest list for lists, any enclosing node otherwise. */
export function caretBlockIs(state: EditorState, type: string): boolean {
  const { $from } = state.selection;
  const listType = kListTypes.includes(type);
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const name = $from.node(depth).type.name;
    if (name === type) return true;
    if (listType && kListTypes.includes(name)) return false;
  }
  return false;
}

/** Wraps the selected blocks in an open toggle with an empty summary, caret in the summary. */
function wrapInToggle(chain: ChainedCommands): ChainedCommands {
  return chain.setDetails().command(({ tr }) => {
    const details = findParentNode((node) => node.type.name === 'details')(tr.selection);
    // Shown open, so the blocks just wrapped stay in sight.
    if (details) tr.setNodeAttribute(details.pos, 'open', true);
    return true;
  });
}

interface BlockKind {
  id: string;
  aliases: readonly string[];
  description: string;
  glyph: string;
  apply: (chain: ChainedCommands) => ChainedCommands;
  /** The node type that, around the caret, makes the turn-into entry do nothing; absent when it always applies. */
  keeps?: string;
}

/** The block kinds shared by the main list and the turn-into submenu. */
const kBlockKinds: readonly BlockKind[] = [
  { id: 'text', aliases: ['text', 'plain', 'p', 'текст', 'параграф', 'абзац'], description: 'text', glyph: 'T', apply: (c) => c.setParagraph() },
  { id: 'heading1', aliases: ['h1', '#', 'heading1', 'заголовок1', 'заголовок'], description: 'h1', glyph: 'H1', apply: (c) => c.setHeading({ level: 1 }) },
  { id: 'heading2', aliases: ['h2', '##', 'heading2', 'заголовок2'], description: 'h2', glyph: 'H2', apply: (c) => c.setHeading({ level: 2 }) },
  { id: 'heading3', aliases: ['h3', '###', 'heading3', 'заголовок3'], description: 'h3', glyph: 'H3', apply: (c) => c.setHeading({ level: 3 }) },
  { id: 'bulletList', aliases: ['bullet', 'ul', 'list', 'список', 'маркированный', 'буллет'], description: 'bulleted', glyph: '•', apply: (c) => c.toggleBulletList(), keeps: 'bulletList' },
  { id: 'orderedList', aliases: ['num', 'ol', 'numbered', 'нумерованный', 'нумерация'], description: 'numbered', glyph: '1.', apply: (c) => c.toggleOrderedList(), keeps: 'orderedList' },
  { id: 'taskList', aliases: ['todo', 'checklist', 'checkbox', 'чеклист', 'чекбокс', 'задачи'], description: 'todo', glyph: '☑', apply: (c) => c.toggleTaskList(), keeps: 'taskList' },
  { id: 'toggle', aliases: ['toggle', 'details', 'сворачиваемый', 'спойлер', 'тоггл'], description: 'toggle', glyph: '▸', apply: wrapInToggle, keeps: 'details' },
  { id: 'quote', aliases: ['quote', 'blockquote', 'цитата'], description: 'quote', glyph: '❝', apply: (c) => c.toggleBlockquote(), keeps: 'blockquote' },
  { id: 'callout', aliases: ['callout', 'выноска', 'note', 'инфо', 'плашка'], description: 'callout', glyph: '💡', apply: (c) => c.setCallout(), keeps: 'callout' },
  { id: 'codeBlock', aliases: ['code', 'codeblock', 'код', 'кодблок'], description: 'code', glyph: '</>', apply: (c) => c.toggleCodeBlock(), keeps: 'codeBlock' },
];

/** Deletes the typed "/" and query. */
function deleteQuery(editor: Editor, range: Range): void {
  editor.chain().focus().deleteRange(range).run();
}

/**
 * Runs `apply` after deleting the typed "/" and query, as a change of its
 * own: some list commands read a stale state when chained after the deletion.
 */
function inChain(apply: (chain: ChainedCommands) => ChainedCommands): SlashRun {
  return (editor, range) => {
    deleteQuery(editor, range);
    apply(editor.chain().focus()).run();
  };
}

/** A turn-into entry: like the main one, but never toggles the block's kind off. */
function turnIntoRun(kind: BlockKind): SlashRun {
  return (editor, range) => {
    deleteQuery(editor, range);
    if (kind.keeps && caretBlockIs(editor.state, kind.keeps)) return;
    kind.apply(editor.chain().focus()).run();
  };
}

function colorEntries(text: SlashText, kind: 'text' | 'background', palette: readonly PaletteColor[]): SlashCommandEntry[] {
  return palette.map((color, index) => {
    // The first entry removes the colour; its title reads "Default …" in both palettes.
    const labelKey = index === 0 ? 'palette.default' : color.labelKey;
    const name = labelKey.replace('palette.', '');
    const icon: SlashIcon = kind === 'text' ? { kind: 'textColor', color: color.value } : { kind: 'background', color: color.value };
    return {
      id: `${kind}-${name}`,
      title: text(kind === 'text' ? 'slashMenu.colorText' : 'slashMenu.colorBackground', { color: text(labelKey) }),
      aliases: [],
      description: text(kind === 'text' ? 'slash.textColor' : 'slash.bgColor'),
      icon,
      run: (editor, range) => {
        deleteQuery(editor, range);
        applyBlockColor(editor, kind, color.value);
      },
    };
  });
}

/** The main list in menu order, with its two submenus. */
export function slashCommands(text: SlashText): SlashCommandEntry[] {
  const block = (kind: BlockKind, run: SlashRun): SlashCommandEntry => ({
    id: kind.id,
    title: text(`slashMenu.titles.${kind.id}`),
    aliases: kind.aliases,
    description: text(`slash.${kind.description}`),
    icon: { kind: 'glyph', glyph: kind.glyph },
    run,
  });
  const entry = (id: string, aliases: string[], description: string, glyph: string, rest: Partial<SlashCommandEntry>): SlashCommandEntry => ({
    id,
    title: text(`slashMenu.titles.${id}`),
    aliases,
    description: text(`slash.${description}`),
    icon: { kind: 'glyph', glyph },
    ...rest,
  });
  const kinds = kBlockKinds.map((kind) => block(kind, inChain(kind.apply)));
  return [
    ...kinds,
    entry('table', ['table', 'таблица', 'табл', 'grid', 'сетка'], 'table', '⊞', {
      run: inChain((c) => c.insertTable({ rows: 3, cols: 3, withHeaderRow: false })),
    }),
    entry('divider', ['divider', 'div', 'hr', 'разделитель', 'линия'], 'divider', '—', {
      run: inChain((c) => c.setHorizontalRule()),
    }),
    entry('task', ['task', 'pin', 'задача', 'таск', 'дело', 'пин'], 'task', '📌', {
      run: inChain((c) => c.startTaskInput()),
    }),
    entry('turnInto', ['turn', 'turn into', 'превратить', 'сменить тип', 'convert', 'change'], 'turn', '⇄', {
      submenu: kBlockKinds.map((kind) => block(kind, turnIntoRun(kind))),
      opensByItself: false,
    }),
    // The "@" opens the task picker just as if it had been typed.
    entry('mentionTask', ['mention-task', 'mention', '@', 'task-ref', 'упоминание', 'задача@'], 'mentionTask', '@', {
      run: inChain((c) => c.insertContent('@')),
    }),
    entry('color', ['color', 'colour', 'цвет', 'цвета', 'фон', 'highlight', 'подсветка'], 'color', 'A', {
      submenu: [...colorEntries(text, 'text', kTextColors), ...colorEntries(text, 'background', kBackgroundColors)],
      opensByItself: true,
    }),
    entry('link', ['link', 'url', 'href', 'ссылка', 'линк'], 'link', '🔗', {
      run: (editor, range) => {
        deleteQuery(editor, range);
        editor.commands.openLinkDialog({ insert: true });
      },
    }),
    entry('image', ['image', 'img', 'картинка', 'фото', 'изображение'], 'image', '🖼', {
      run: (editor, range) => {
        deleteQuery(editor, range);
        editor.commands.pickImage();
      },
    }),
  ];
}
