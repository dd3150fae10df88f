// Channel types of the Markdown and file-dialog operations.
import type { JSONContent } from '@tiptap/core';

/** What an imported file inserts at the caret, and the block count the user is told. */
export interface MarkdownInsertion {
  content: JSONContent[];
  blocks: number;
}

declare module '../../engine/protocol' {
  interface OpTable {
    'markdown.export': { args: { projectId: string }; result: { fileName: string; text: string } };
    /** `data`: the file's bytes in base64. Fails when the file is not Markdown text. */
    'markdown.import': { args: { data: string }; result: MarkdownInsertion };
    /** Desktop window only: the native save dialog; fails where there is none. */
    'markdown.saveFile': { args: { projectId: string; title?: string }; result: { saved: boolean } };
    /** Desktop window only: the native open dialog, then as `markdown.import`. */
    'markdown.openFile': { args: { title?: string }; result: MarkdownInsertion | { cancelled: true } };
  }
}
