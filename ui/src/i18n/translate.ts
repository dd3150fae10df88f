// Text lookup over the language dictionaries: dotted keys, English fallback,
// CLDR plural forms and `{name}` placeholders. Pure, so it is easy to test.

export type DictionaryNode = string | { [key: string]: DictionaryNode | boolean };
export type Dictionary = { [key: string]: DictionaryNode | boolean };
export type Params = Record<string, string | number>;

export interface Language {
  code: string;
  name: string;
}

export const SUPPORTED_LANGUAGES: readonly Language[] = [
  { code: 'en', name: 'English' },
  { code: 'ru', name: 'Русский' },
];

export function isSupportedLanguage(code: string): boolean {
  return SUPPORTED_LANGUAGES.some((language) => language.code === code);
}

type Found = { kind: 'text'; text: string } | { kind: 'plural'; forms: Record<string, string> } | { kind: 'other' };

const kPluralMarker = '__plural__';

function classify(node: DictionaryNode | boolean | undefined): Found | null {
  if (node === undefined || typeof node === 'boolean') return null;
  if (typeof node === 'string') return { kind: 'text', text: node };
  const marker = node[kPluralMarker];
  if (marker !== undefined) {
    const source = typeof marker === 'object' ? marker : node;
    const forms: Record<string, string> = {};
    for (const [category, form] of Object.entries(source)) if (typeof form === 'string') forms[category] = form;
    return { kind: 'plural', forms };
  }
  return { kind: 'other' };
}

function walk(dictionary: Dictionary | undefined, key: string): Found | null {
  if (!dictionary) return null;
  let node: DictionaryNode | boolean | undefined = dictionary;
  for (const segment of key.split('.')) {
    if (node === undefined || typeof node !== 'object') return null;
    node = (node as Record<string, DictionaryNode | boolean>)[segment];
  }
  return classify(node);
}

/** Replaces each `{name}` whose name is a parameter; others stay as written. */
export function fillPlaceholders(text: string, params?: Params): string {
  if (!params) return text;
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(params, name) ? String(params[name]) : whole,
  );
}

export class Translator {
  private readonly plurals_ = new Map<string, Intl.PluralRules>();

  constructor(
    private readonly dictionaries: Record<string, Dictionary>,
    public language: string,
  ) {}

  private lookup(key: string): Found | null {
    return walk(this.dictionaries[this.language], key) ?? walk(this.dictionaries.en, key);
  }

  private pluralRules(): Intl.PluralRules {
    let rules = this.plurals_.get(this.language);
    if (!rules) {
      rules = new Intl.PluralRules(this.language);
      this.plurals_.set(this.language, rules);
    }
    return rules;
  }

  /** The text of `key` in the current language with its placeholders filled; the key itself when none. */
  t = (key: string, params?: Params): string => {
    const found = this.lookup(key);
    return found?.kind === 'text' ? fillPlaceholders(found.text, params) : key;
  };

  /** As `t` with `count` among the parameters; a plural entry gives the form of the count's category. */
  tn = (key: string, count: number, params?: Params): string => {
    const all: Params = { count, ...params };
    const found = this.lookup(key);
    if (!found || found.kind === 'other') return key;
    if (found.kind === 'text') return fillPlaceholders(found.text, all);
    const category = this.pluralRules().select(count);
    const form = found.forms[category] ?? found.forms.other;
    return form === undefined ? key : fillPlaceholders(form, all);
  };
}

/** The first supported language among the platform's preferences, else English. */
export function detectLanguage(preferred: readonly (string | undefined)[]): string {
  for (const tag of preferred) {
    if (!tag) continue;
    const base = tag.split('-')[0]?.toLowerCase() ?? '';
    if (isSupportedLanguage(base)) return base;
  }
  return 'en';
}

/** The language to start in: the one remembered on this device, else the detected one. */
export function startingLanguage(stored: string | null, preferred: readonly (string | undefined)[]): string {
  if (stored && isSupportedLanguage(stored)) return stored;
  return detectLanguage(preferred);
}
