// The project actions menu at the top right of the text editor: PDF export,
// Markdown export and import of the open project, and its colour settings;
// the task panel's toggle stands beside it.
import type { Editor } from '@tiptap/core';
import { useCallback, useRef, useState } from 'react';
import { useEngine } from '../../engine/hooks';
import { useT } from '../../i18n';
import { useShellDialogs } from '../../common/dialogs/shellDialogs';
import { useMenuDismissal } from '../../common/useMenuDismissal';
import { exportProjectMarkdown, importMarkdownFile, importMarkdownThroughDialog, kMarkdownAccept } from './markdownFile';
import { exportProjectPdf } from './pdfFile';
import { TaskPanelToggle } from './TaskPanelToggle';
import './ProjectActionsMenu.css';

export interface ProjectActionsMenuProps {
  projectId: string;
  editor: Editor | null;
  /** Sends the editor's pending save now. */
  flush: () => void;
}

function MoreIcon() {
  return (
    <svg width={16} height={16} viewBox="0 0 24 24" fill="currentColor" aria-hidden="true">
      <circle cx="5" cy="12" r="1.8" />
      <circle cx="12" cy="12" r="1.8" />
      <circle cx="19" cy="12" r="1.8" />
    </svg>
  );
}

export function ProjectActionsMenu({ projectId, editor, flush }: ProjectActionsMenuProps) {
  const client = useEngine();
  const { t } = useT();
  const dialogs = useShellDialogs();
  const [open, setOpen] = useState(false);
  const [exporting, setExporting] = useState(false);
  const root = useRef<HTMLDivElement | null>(null);
  const fileInput = useRef<HTMLInputElement | null>(null);

  const close = useCallback(() => setOpen(false), []);
  useMenuDismissal(open, root, close);

  const exportPdf = () => {
    setOpen(false);
    setExporting(true);
    void exportProjectPdf(client, projectId, flush).finally(() => setExporting(false));
  };

  const exportMarkdown = () => {
    setOpen(false);
    setExporting(true);
    void exportProjectMarkdown(client, projectId, flush).finally(() => setExporting(false));
  };

  const importMarkdown = () => {
    setOpen(false);
    if (!editor) return;
    void importMarkdownThroughDialog(editor, client).then((handled) => {
      if (!handled) fileInput.current?.click();
    });
  };

  const onFileChosen = (event: React.ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    // Reset, so choosing the same file again fires a change.
    input.value = '';
    if (file && editor) void importMarkdownFile(editor, client, file);
  };

  return (
    <div className="project-actions" ref={root}>
      <TaskPanelToggle />
      <button
        type="button"
        className="project-actions-button"
        aria-label={t('projectActions.menu')}
        title={t('projectActions.menu')}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
      >
        <MoreIcon />
      </button>
      {open && (
        <div className="floating-panel project-actions-menu" role="menu">
          <button type="button" role="menuitem" disabled={exporting} onClick={exportPdf}>
            {exporting ? t('projectActions.exporting') : t('projectActions.exportPdf')}
          </button>
          <button type="button" role="menuitem" disabled={exporting} onClick={exportMarkdown}>
            {t('projectActions.exportMarkdown')}
          </button>
          <button type="button" role="menuitem" onClick={importMarkdown}>
            {t('projectActions.importMarkdown')}
          </button>
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              setOpen(false);
              dialogs.projectColors(projectId);
            }}
          >
            {t('colors.menuItem')}
          </button>
        </div>
      )}
      <input
        ref={fileInput}
        type="file"
        accept={kMarkdownAccept}
        className="project-actions-file"
        data-testid="markdown-file-input"
        onChange={onFileChosen}
      />
    </div>
  );
}
