// Channel types of the chat import operations.

/** One conversation the engine found in the input. */
export interface ChatThreadSummary {
  title: string;
  source: 'chatgpt' | 'claude';
  messages: number;
}

/** A read input: its chats, kept by the engine under `readId` for the import. */
export interface ChatRead {
  readId: string;
  kind: string;
  threads: ChatThreadSummary[];
}

/** Nothing to import: the interface text that says why, and its English text. */
export interface ChatReadFailure {
  failure: 'chatImport.parseFailed' | 'chatImport.urlForbidden' | 'chatImport.urlHint';
  message: string;
}

declare module '../../../engine/protocol' {
  interface OpTable {
    /** Classifies pasted text (export JSON, page HTML, share link) and reads its chats; fetches a link. */
    'chats.read': { args: { text: string }; result: ChatRead | ChatReadFailure };
    /** Creates one project per selected chat, in a new folder or at the root; progress arrives as events. */
    'chats.import': {
      args: { readId: string; select?: number[]; folderName: string | null };
      result: { projectIds: string[]; folderId: string | null };
    };
    /** Desktop window only: the native open dialog; the engine reads the file as `chats.read` does. */
    'chats.openFile': { args: { title?: string }; result: ChatRead | ChatReadFailure | { cancelled: true } };
  }
}
