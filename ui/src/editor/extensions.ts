// The editor's schema and behaviour: the ordered extension set. The same set,
// with a host that does nothing, loads documents without a visible editor.
import type { AnyExtension } from '@tiptap/core';
import Code from '@tiptap/extension-code';
import { Details, DetailsContent, DetailsSummary } from '@tiptap/extension-details';
import Link from '@tiptap/extension-link';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import { Table, TableRow } from '@tiptap/extension-table';
import { TextStyle } from '@tiptap/extension-text-style';
import Underline from '@tiptap/extension-underline';
import StarterKit from '@tiptap/starter-kit';
import { EditorImage, type ImageHost } from './images/editorImage';
import { Callout } from './nodes/callout';
import { EditorColor, EditorHighlight } from './nodes/colorMarks';
import { EditorTableCell, EditorTableHeader } from './nodes/tableCells';
import { LinkTools } from './links/linkTools';
import { EditorPlaceholders } from './placeholders';
import { ColorBreakOnEnter } from './slash/blockColor';
import type { SlashText } from './slash/slashCommands';
import { SlashCommands } from './slash/slashSuggestion';
import { LiveTaskMention } from './mentions/liveTaskMention';
import type { MentionHost } from './mentions/mentionHost';
import { MentionSuggestion } from './mentions/mentionSuggestion';
import { SentenceSelection } from './selection/sentenceSelection';
import { TaskHighlight, TaskHighlightKeys, noTaskHost, type TaskHost } from './tasks/taskHighlight';
import { TaskInputMode } from './tasks/taskInputMode';
import { TaskKeys, type TaskKeysHost } from './tasks/taskKeys';
import { ViewportWindow } from './viewport/viewportWindow';

export interface ExtensionOptions {
  /** The open project's side of task marks; absent without a visible editor. */
  host?: TaskHost;
  /** Live mention chips and the "@" picker; absent without a visible editor. */
  mentions?: MentionHost;
  /** The status, priority and due-date keys; absent without a visible editor. */
  taskKeys?: TaskKeysHost;
  /** Stores pasted, dropped and picked pictures; absent without a visible editor. */
  images?: ImageHost;
  /** Interface texts for the editor's own menus, dialogs and hints; absent without a visible editor. */
  text?: SlashText;
}

/** Only web and mail addresses become links when typed or pasted. */
export function isLinkableAddress(url: string): boolean {
  return /^(https?:\/\/|mailto:)/i.test(url.trim());
}

export function buildExtensions(options: ExtensionOptions = {}): AnyExtension[] {
  const host = options.host ?? noTaskHost;
  return [
    StarterKit.configure({
      code: false,
      link: false,
      underline: false,
      heading: { levels: [1, 2, 3, 4, 5, 6] },
    }),
    Code.extend({ excludes: '' }),
    Link.configure({
      openOnClick: false,
      autolink: true,
      linkOnPaste: true,
      HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer', class: 'editor-link' },
      shouldAutoLink: isLinkableAddress,
      isAllowedUri: (url, context) => isLinkableAddress(url) || context.defaultValidate(url),
    }),
    LinkTools.configure({ text: options.text ?? null }),
    TaskHighlight,
    LiveTaskMention.configure({ host: options.mentions ?? null }),
    MentionSuggestion.configure({ host: options.mentions ?? null }),
    EditorPlaceholders.configure({ text: options.text ?? null }),
    TextStyle,
    EditorColor,
    EditorHighlight,
    Underline,
    EditorImage.configure({
      inline: false,
      allowBase64: true,
      ...(options.images && { host: options.images }),
      text: options.text ?? null,
    }),
    TaskList,
    TaskItem.configure({ nested: true }),
    Details.configure({ persist: true, HTMLAttributes: { class: 'editor-details' } }),
    DetailsSummary,
    DetailsContent,
    Callout.configure({ text: options.text ?? null }),
    Table.configure({ resizable: true }),
    TableRow,
    EditorTableHeader,
    EditorTableCell,
    SlashCommands.configure({ text: options.text ?? null }),
    TaskInputMode.configure({ host }),
    ColorBreakOnEnter,
    TaskHighlightKeys.configure({ host }),
    TaskKeys.configure({ host: options.taskKeys ?? null }),
    SentenceSelection,
    ViewportWindow,
  ];
}
