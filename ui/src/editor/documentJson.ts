// The document as JSON text for saving. Unchanged top-level blocks are the
// same node objects from one version of the document to the next, so each
// block's text is kept with its node and only changed blocks are serialised
// again: a save of a long document costs a join, not a full JSON.stringify.
import type { Node as PMNode } from '@tiptap/pm/model';

/** Equal to `JSON.stringify(doc.toJSON())`. */
export class DocumentJsonWriter {
  private readonly blocks = new WeakMap<PMNode, string>();

  text(doc: PMNode): string {
    if (doc.childCount === 0 || Object.keys(doc.attrs).length > 0) return JSON.stringify(doc.toJSON());
    return `{"type":${JSON.stringify(doc.type.name)},"content":${this.blocksText(doc, 0, doc.childCount)}}`;
  }

  /** The JSON array of `doc`'s top-level blocks [from, to), equal to `JSON.stringify` of their `toJSON()`. */
  blocksText(doc: PMNode, from: number, to: number): string {
    const parts: string[] = [];
    for (let index = from; index < to; index += 1) {
      const block = doc.child(index);
      let text = this.blocks.get(block);
      if (text === undefined) {
        text = JSON.stringify(block.toJSON());
        this.blocks.set(block, text);
      }
      parts.push(text);
    }
    return `[${parts.join(',')}]`;
  }
}
