// "AI access (MCP)": the assistant bridge's switch, port, token and the
// ready-made client configuration. The engine makes tokens, applies the
// default port and refuses port and token changes while the bridge is on;
// this section shows the result and asks for the token only while open.
import { useState } from 'react';
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { reportFailure } from '../../common/reportFailure';
import { useCopyFeedback } from './copyFeedback';
import { enteredPort, kMaxPort, kMinPort } from './mcpPort';
import { SettingsSwitch } from './SettingsSwitch';
import './McpSection.css';

const kDefaults = { enabled: false, port: 8765, hasToken: false };

export function McpSection() {
  const { t } = useT();
  const client = useEngine();
  const mcp = useWorkspace((state) => state.settings.mcp ?? kDefaults);
  const access = useEngineQuery('query.mcpAccess', {});
  const { copied, copy } = useCopyFeedback();
  // The text being typed into the port field; null while it is not edited.
  const [portDraft, setPortDraft] = useState<string | null>(null);
  // The engine refused to enable the bridge (its port is taken, say).
  const [startFailed, setStartFailed] = useState(false);

  const token = access.data?.token ?? '';
  const showDetails = mcp.enabled || mcp.hasToken;

  const copyButton = (key: string, text: string, describedBy: string) => (
    <button
      type="button"
      className="icon-button"
      title={t('mcp.copy')}
      aria-label={t('mcp.copy')}
      aria-describedby={describedBy}
      data-copied={copied === key ? 'true' : undefined}
      disabled={text === ''}
      onClick={() => void copy(key, text)}
    >
      <Icon name={copied === key ? 'check' : 'copy'} />
    </button>
  );

  return (
    <section className="settings-section mcp-section" aria-labelledby="settings-mcp-title">
      <h3 id="settings-mcp-title">{t('mcp.title')}</h3>
      <SettingsSwitch
        label={t('mcp.enable')}
        hint={t('mcp.enableHint')}
        checked={mcp.enabled}
        onToggle={() => {
          setStartFailed(false);
          client.request('mcp.toggle', {}).catch((error: unknown) => {
            setStartFailed(true);
            reportFailure('mcp.toggle')(error);
          });
        }}
      />
      {startFailed && (
        <p role="alert" className="settings-hint mcp-start-failed">
          {t('mcp.startFailed', { port: mcp.port })}
        </p>
      )}

      {showDetails && (
        <div className="mcp-details">
          {mcp.enabled && <p className="settings-hint mcp-locked">{t('mcp.lockedHint')}</p>}

          <label className="mcp-field">
            <span className="mcp-field-label">{t('mcp.port')}</span>
            <input
              type="number"
              className="text-input mcp-port"
              min={kMinPort}
              max={kMaxPort}
              value={portDraft ?? String(mcp.port)}
              disabled={mcp.enabled}
              onChange={(event) => {
                setPortDraft(event.target.value);
                client
                  .request('mcp.setPort', { port: enteredPort(event.target.value) })
                  .catch(reportFailure('mcp.setPort'));
              }}
              onBlur={() => setPortDraft(null)}
            />
          </label>

          <div className="mcp-field">
            <span className="mcp-field-label" id="settings-mcp-token">
              {t('mcp.token')}
            </span>
            <div className="mcp-token-row">
              <input
                className="text-input mcp-token"
                readOnly
                value={token}
                aria-labelledby="settings-mcp-token"
                spellCheck={false}
                onFocus={(event) => event.target.select()}
              />
              {copyButton('token', token, 'settings-mcp-token')}
              <button
                type="button"
                className="icon-button"
                title={t('mcp.regenerate')}
                aria-label={t('mcp.regenerate')}
                disabled={mcp.enabled}
                onClick={() =>
                  client.request('mcp.regenerateToken', {}).catch(reportFailure('mcp.regenerateToken'))
                }
              >
                <Icon name="refresh" />
              </button>
            </div>
          </div>

          <div className="mcp-config">
            <div className="mcp-config-head">
              <span className="settings-hint" id="settings-mcp-config">
                {t('mcp.configLabel')}
              </span>
              {copyButton('config', access.data?.clientConfig ?? '', 'settings-mcp-config')}
            </div>
            <pre className="mcp-config-block" aria-labelledby="settings-mcp-config">
              {access.data?.clientConfig ?? ''}
            </pre>
          </div>
        </div>
      )}
    </section>
  );
}
