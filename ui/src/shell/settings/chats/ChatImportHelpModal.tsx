// How to get the export files of both services, and what share links can do.
import { useT } from '../../../i18n';
import { Modal } from '../../../common/dialogs/Modal';
import './ChatImport.css';

const kSections = [
  ['chatImportHelp.chatgpt', 'chatImportHelp.chatgptBody'],
  ['chatImportHelp.claude', 'chatImportHelp.claudeBody'],
  ['chatImportHelp.doImport', 'chatImportHelp.doImportBody'],
  ['chatImportHelp.links', 'chatImportHelp.linksBody'],
] as const;

export function ChatImportHelpModal({ onClose }: { onClose: () => void }) {
  const { t } = useT();
  return (
    <Modal onClose={onClose} label={t('chatImportHelp.title')} className="chat-import-card">
      <h2>{t('chatImportHelp.title')}</h2>
      <p className="modal-message">{t('chatImportHelp.intro')}</p>
      {kSections.map(([heading, body]) => (
        <section key={heading} className="chat-help-section">
          <h3>{t(heading)}</h3>
          <p>{t(body)}</p>
        </section>
      ))}
      <div className="modal-actions">
        <button type="button" className="btn btn-primary" onClick={onClose}>
          {t('common.close')}
        </button>
      </div>
    </Modal>
  );
}
