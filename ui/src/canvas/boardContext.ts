// What the node components need from their board: the settings, the live
// card data the engine answered, and the board's changes.
import { createContext, useContext } from 'react';
import type { CanvasProgress, CanvasProjectCard, CanvasSettings, CanvasTaskCard } from './canvasOps';

export interface BoardActions {
  /** Merges `patch` into the node's data. */
  updateData(id: string, patch: Record<string, unknown>): void;
  /** Deletes the nodes (their frames' contents and their edges with them). */
  remove(ids: readonly string[]): void;
}

export interface BoardInfo {
  projectId: string;
  settings: CanvasSettings | undefined;
  tasks: Readonly<Record<string, CanvasTaskCard>>;
  projects: Readonly<Record<string, CanvasProjectCard>>;
  frames: Readonly<Record<string, CanvasProgress>>;
  /** False until the engine answered once: cards then show nothing rather than "Removed". */
  cardsLoaded: boolean;
  actions: BoardActions;
}

export const BoardContext = createContext<BoardInfo | null>(null);

export function useBoard(): BoardInfo {
  const board = useContext(BoardContext);
  if (!board) throw new Error('useBoard outside BoardContext');
  return board;
}
