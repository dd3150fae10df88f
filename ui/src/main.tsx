import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { EngineClient, channelUrl } from './engine/client';
import { EngineContext } from './engine/hooks';
import { resolveSessionToken } from './engine/token';
import { App } from './shell/App';
import './styles/theme.css';

const client = new EngineClient({ url: channelUrl(window.location, resolveSessionToken()) });
client.connect();

declare global {
  interface Window {
    /** Called by the desktop window before it closes; resolves once the engine has written every edit. */
    __veltraFlush?: () => Promise<void>;
  }
}
window.__veltraFlush = async () => {
  // Open editors send their pending saves at once (see TextEditor).
  window.dispatchEvent(new Event('veltra:flush'));
  await client.request('flushPendingWrites', {});
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <EngineContext.Provider value={client}>
      <App />
    </EngineContext.Provider>
  </StrictMode>,
);
