// Heights of top-level blocks as last laid out, so that a hidden run of blocks
// can be stood in for by a spacer of the same height. A block is known by its
// node (unchanged blocks keep their node from one document version to the
// next) and, after a reload has replaced every node, by its index when the
// block there still has the same type and size. Blocks never laid out take
// the average height of laid-out blocks of their type.
import type { Node as PmNode } from '@tiptap/pm/model';

/** Used before any block of a type has been laid out. */
const kDefaultHeight = 28;

interface IndexedHeight {
  type: string;
  size: number;
  height: number;
}

interface TypeAverage {
  total: number;
  count: number;
}

export class BlockHeights {
  private byNode = new WeakMap<PmNode, number>();
  private byIndex: (IndexedHeight | undefined)[] = [];
  private averages = new Map<string, TypeAverage>();

  record(node: PmNode, index: number, height: number): void {
    if (!(height >= 0)) return;
    const previous = this.byNode.get(node);
    this.byNode.set(node, height);
    this.byIndex[index] = { type: node.type.name, size: node.nodeSize, height };
    const average = this.averages.get(node.type.name) ?? { total: 0, count: 0 };
    if (previous === undefined) {
      average.total += height;
      average.count += 1;
    } else {
      average.total += height - previous;
    }
    this.averages.set(node.type.name, average);
  }

  heightOf(node: PmNode, index: number): number {
    const known = this.byNode.get(node);
    if (known !== undefined) return known;
    const indexed = this.byIndex[index];
    if (indexed && indexed.type === node.type.name && indexed.size === node.nodeSize) return indexed.height;
    const average = this.averages.get(node.type.name);
    return average && average.count > 0 ? average.total / average.count : kDefaultHeight;
  }

  /** Forgets everything: the width changed, so lines wrap differently. */
  clear(): void {
    this.byNode = new WeakMap();
    this.byIndex = [];
    this.averages.clear();
  }
}
