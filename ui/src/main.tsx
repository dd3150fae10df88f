import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { EngineClient, channelUrl } from './engine/client';
import { EngineContext } from './engine/hooks';
import { resolveSessionToken } from './engine/token';
import { App } from './shell/App';
import './styles/theme.css';

const client = new EngineClient({ url: channelUrl(window.location, resolveSessionToken()) });
client.connect();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <EngineContext.Provider value={client}>
      <App />
    </EngineContext.Provider>
  </StrictMode>,
);
