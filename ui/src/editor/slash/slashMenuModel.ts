// What the "/" menu lists for a query, apart from drawing and acting: the
// filter over titles and aliases, the submenus, and which submenu opens by
// itself when the filter leaves only it.

/** How an entry's icon box looks: a short glyph, or a colour sample. */
export type SlashIcon =
  | { kind: 'glyph'; glyph: string }
  | { kind: 'textColor'; color: string | null }
  | { kind: 'background'; color: string | null };

export interface SlashEntry<Run = unknown> {
  /** Stable name of the command, also on its row (`data-command`). */
  id: string;
  title: string;
  aliases: readonly string[];
  description: string;
  icon: SlashIcon;
  /** What choosing does; absent on an entry that opens a submenu. */
  run?: Run;
  submenu?: readonly SlashEntry<Run>[];
  /** Whether the submenu opens at once when the filter leaves only this entry. */
  opensByItself?: boolean;
}

/** The entries whose title or any alias contains the trimmed, lower-cased query; all for an empty one. */
export function filterEntries<E extends Pick<SlashEntry, 'title' | 'aliases'>>(entries: readonly E[], query: string): E[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...entries];
  return entries.filter(
    (entry) => entry.title.toLowerCase().includes(needle) || entry.aliases.some((alias) => alias.toLowerCase().includes(needle)),
  );
}

/** The submenu entry to open at once: the only one left, when it may open by itself. */
export function submenuOpeningByItself<E extends SlashEntry>(filtered: readonly E[]): E | null {
  const [only] = filtered;
  return filtered.length === 1 && only?.submenu && only.opensByItself ? only : null;
}

export interface SlashMenuState {
  query: string;
  /** The id of the open submenu's entry, or null for the main list. */
  submenu: string | null;
  highlight: number;
}

/** The state for a new query: the main list, or the submenu that opens by itself. */
export function stateForQuery(main: readonly SlashEntry[], query: string): SlashMenuState {
  const opened = submenuOpeningByItself(filterEntries(main, query));
  return { query, submenu: opened?.id ?? null, highlight: 0 };
}

/** The rows shown in `state`: the open submenu's entries, or the filtered main list. */
export function visibleEntries<E extends SlashEntry>(main: readonly E[], state: SlashMenuState): readonly E[] {
  const filtered = filterEntries(main, state.query);
  if (state.submenu === null) return filtered;
  return (filtered.find((entry) => entry.id === state.submenu)?.submenu as readonly E[] | undefined) ?? filtered;
}

/** Back from a submenu to the main list, with its entry highlighted. */
export function backToMain(main: readonly SlashEntry[], state: SlashMenuState): SlashMenuState {
  const index = filterEntries(main, state.query).findIndex((entry) => entry.id === state.submenu);
  return { ...state, submenu: null, highlight: Math.max(0, index) };
}
