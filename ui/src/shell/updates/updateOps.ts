// Channel types of the self-update operations (see docs/channel.md).

/** What the engine says about itself. */
export interface AppInfo {
  productName: string;
  version: string;
  identifier: string;
  description: string;
  desktop: boolean;
  /** An update endpoint and key are configured. */
  updates: boolean;
}

/** A newer version the engine found, kept there under `handle` for the install. */
export interface UpdateOffer {
  handle: string;
  version: string;
  currentVersion: string;
  notes: string;
  date: string;
}

declare module '../../engine/protocol' {
  interface OpTable {
    'app.info': { args: Record<string, never>; result: AppInfo };
    /** The newer version published, or null; fails when the endpoint cannot be read. */
    'updates.check': { args: Record<string, never>; result: UpdateOffer | null };
    /** Downloads and installs the offer; progress arrives as events of this op. */
    'updates.install': { args: { handle: string }; result: null };
    /** Ends the engine and starts it again (the installed version). */
    'app.relaunch': { args: Record<string, never>; result: null };
  }
}
