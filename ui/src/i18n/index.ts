// The interface's current language and its texts. The dictionaries are the
// repository's i18n/en.json and i18n/ru.json, compiled in at build time.
import { useSyncExternalStore } from 'react';
import en from '../../../i18n/en.json';
import ru from '../../../i18n/ru.json';
import { Translator, isSupportedLanguage, startingLanguage, type Dictionary, type Params } from './translate';

export { SUPPORTED_LANGUAGES } from './translate';

const kLanguageKey = 'veltra:lang';

function readStoredLanguage(): string | null {
  try {
    return localStorage.getItem(kLanguageKey);
  } catch {
    return null;
  }
}

const translator = new Translator(
  { en: en as Dictionary, ru: ru as Dictionary },
  startingLanguage(readStoredLanguage(), [navigator.language, ...(navigator.languages ?? [])]),
);
const listeners = new Set<() => void>();

export const t = (key: string, params?: Params): string => translator.t(key, params);
export const tn = (key: string, count: number, params?: Params): string => translator.tn(key, count, params);

export function currentLanguage(): string {
  return translator.language;
}

/** Switches the interface language (unsupported codes fall back to English) and remembers it on this device. */
export function applyLanguage(code: string): void {
  const next = isSupportedLanguage(code) ? code : 'en';
  try {
    localStorage.setItem(kLanguageKey, next);
  } catch {
    // Storage errors are ignored; the language still changes for this page.
  }
  document.documentElement.lang = next;
  if (next === translator.language) return;
  translator.language = next;
  for (const listener of [...listeners]) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export interface TextAccess {
  t: typeof t;
  tn: typeof tn;
  language: string;
}

/** Texts for a view; the view is drawn again when the language changes. */
export function useT(): TextAccess {
  const language = useSyncExternalStore(subscribe, currentLanguage);
  return { t, tn, language };
}
