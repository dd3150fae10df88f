// The read-only copy of the workspace metadata that the interface looks
// things up in: built from the engine's snapshot and kept current by its
// patches. Unchanged records keep their identity so views can skip work.
import type { ListPatch, Patch, Snapshot } from './protocol';

interface HasId {
  id: string;
}

/** Applies one list patch: removals, then upserts, then the new order when given. */
export function applyListPatch<T extends HasId>(list: readonly T[], patch: ListPatch<T> | undefined): T[] {
  if (!patch) return list as T[];
  const byId = new Map<string, T>();
  for (const item of list) byId.set(item.id, item);
  for (const id of patch.remove ?? []) byId.delete(id);
  const added: T[] = [];
  for (const item of patch.upsert ?? []) {
    if (!byId.has(item.id)) added.push(item);
    byId.set(item.id, item);
  }
  if (patch.order) {
    const ordered: T[] = [];
    const placed = new Set<string>();
    for (const id of patch.order) {
      const item = byId.get(id);
      if (item && !placed.has(id)) {
        ordered.push(item);
        placed.add(id);
      }
    }
    // A record the order forgot is kept rather than silently dropped.
    for (const [id, item] of byId) if (!placed.has(id)) ordered.push(item);
    return ordered;
  }
  const kept: T[] = [];
  for (const item of list) {
    const current = byId.get(item.id);
    if (current) kept.push(current);
  }
  for (const item of added) if (byId.get(item.id) === item) kept.push(item);
  return kept;
}

/** The workspace after a patch; fields the patch leaves out stay as they were. */
export function applyPatch(state: Snapshot, patch: Patch): Snapshot {
  return {
    projects: applyListPatch(state.projects, patch.projects),
    folders: applyListPatch(state.folders, patch.folders),
    trashedProjects: applyListPatch(state.trashedProjects, patch.trashedProjects),
    trashedFolders: applyListPatch(state.trashedFolders, patch.trashedFolders),
    settings: patch.settings ?? state.settings,
    remoteSyncTick: patch.remoteSyncTick ?? state.remoteSyncTick,
    hydrated: patch.hydrated ?? state.hydrated,
    hydrationError: patch.hydrationError ?? state.hydrationError,
  };
}

export type PatchOutcome = 'applied' | 'stale' | 'gap';

/** Holds the replica and its version; tells when a patch cannot be applied in sequence. */
export class Replica {
  private state_: Snapshot | null = null;
  private version_ = -1;

  get state(): Snapshot | null {
    return this.state_;
  }

  get version(): number {
    return this.version_;
  }

  reset(snapshot: Snapshot, version: number): void {
    this.state_ = snapshot;
    this.version_ = version;
  }

  /** Applies the patch of `version`; a missing predecessor is reported as a gap. */
  applyPatch(patch: Patch, version: number): PatchOutcome {
    if (!this.state_) return 'gap';
    if (version <= this.version_) return 'stale';
    if (version !== this.version_ + 1) return 'gap';
    this.state_ = applyPatch(this.state_, patch);
    this.version_ = version;
    return 'applied';
  }

  clear(): void {
    this.state_ = null;
    this.version_ = -1;
  }
}
