#!/usr/bin/env node
// Checks the interface dictionaries in i18n/: both parse, hold the same keys,
// keep every placeholder, carry the plural forms each language needs, and have
// exactly the expected groups with the expected number of entries.
// Usage: node scripts/i18n-check.mjs [i18n-dir]
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const kPluralMarker = '__plural__';

// Plural categories (Unicode CLDR) each language's plural entries must carry.
const kPluralForms = {
  en: ['one', 'other'],
  ru: ['one', 'few', 'many', 'other'],
};

// The counted phrases; every other entry is a plain text.
const kPluralKeys = [
  'massEdit.editing',
  'mentions.count',
  'units.task',
  'units.project',
  'units.subfolder',
];

// Top-level groups in dictionary order, with the number of entries (texts and
// plural entries, nested ones included) each holds.
const kGroupEntryCounts = {
  settings: 29, common: 13, filters: 20, viewModes: 8,
  views: 19, focus: 10, datePicker: 1, editor: 13,
  palette: 12, selectionToolbar: 12, tableToolbar: 29, imageResize: 1,
  projectActions: 7, slashMenu: 24, canvas: 60, slash: 21,
  trash: 15, timeline: 4, dashboard: 28, massEdit: 3,
  nav: 8, daily: 5, decompose: 16, search: 11,
  project: 9, folder: 12, sidebar: 12, hydration: 2,
  storage: 3,
  emptyState: 3, tasks: 11, taskPanel: 16, taskSettings: 4,
  onboarding: 34, colors: 10, mentions: 6, status: 3,
  priority: 3, hotkey: 4, notify: 20, account: 24,
  updater: 16, mcp: 10, chatImport: 26, chatImportHelp: 10,
  sort: 6, due: 8, time: 1, units: 3,
};
const kGroupCount = 49;
const kEntryCount = 625;

const kPlaceholder = /\{([A-Za-z0-9_]+)\}/g;

const here = dirname(fileURLToPath(import.meta.url));
const dir = resolve(process.argv[2] ?? join(here, '..', 'i18n'));

let passed = 0;
let failed = 0;
function check(ok, message) {
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
    console.error(`[i18n] ${message}`);
  }
  return ok;
}

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isPluralEntry = (v) => isObject(v) && Object.keys(v).length === 1 && isObject(v[kPluralMarker]);

// Flattens a dictionary into Map(dotted key -> string | {form: string}).
function flatten(lang, node, prefix, out) {
  for (const [name, value] of Object.entries(node)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (typeof value === 'string') {
      check(value.trim() !== '', `${lang}: ${key} is an empty text`);
      out.set(key, value);
    } else if (isPluralEntry(value)) {
      out.set(key, value[kPluralMarker]);
    } else if (isObject(value) && !(kPluralMarker in value)) {
      check(Object.keys(value).length > 0, `${lang}: ${key} is an empty group`);
      flatten(lang, value, key, out);
    } else {
      check(false, `${lang}: ${key} is neither a text, a plural entry nor a group`);
    }
  }
  return out;
}

function placeholders(text) {
  return new Set([...text.matchAll(kPlaceholder)].map((m) => m[1]));
}

function textsOf(entry) {
  return typeof entry === 'string' ? [entry] : Object.values(entry);
}

function load(lang) {
  const path = join(dir, `${lang}.json`);
  try {
    const root = JSON.parse(readFileSync(path, 'utf8'));
    if (!check(isObject(root), `${lang}: the top level is not an object`)) return null;
    return { root, entries: flatten(lang, root, '', new Map()) };
  } catch (err) {
    check(false, `${lang}: cannot read ${path}: ${err.message}`);
    return null;
  }
}

function checkShape(lang, dict) {
  const groups = Object.keys(dict.root);
  check(groups.length === kGroupCount, `${lang}: ${groups.length} groups, expected ${kGroupCount}`);
  check(dict.entries.size === kEntryCount, `${lang}: ${dict.entries.size} entries, expected ${kEntryCount}`);
  const expectedOrder = Object.keys(kGroupEntryCounts);
  check(
    groups.join(',') === expectedOrder.join(','),
    `${lang}: groups are not exactly, in order: ${expectedOrder.join(', ')}`,
  );
  for (const [group, expected] of Object.entries(kGroupEntryCounts)) {
    const actual = [...dict.entries.keys()].filter((k) => k.split('.')[0] === group).length;
    check(actual === expected, `${lang}: group ${group} has ${actual} entries, expected ${expected}`);
  }
}

function checkPlurals(lang, dict) {
  const forms = kPluralForms[lang];
  if (typeof Intl?.PluralRules === 'function') {
    const platform = new Intl.PluralRules(lang).resolvedOptions().pluralCategories;
    check(
      [...platform].sort().join(',') === [...forms].sort().join(','),
      `${lang}: the platform's plural categories ${platform.join(', ')} differ from ${forms.join(', ')}`,
    );
  }
  for (const [key, entry] of dict.entries) {
    const shouldBePlural = kPluralKeys.includes(key);
    if (!check(shouldBePlural === (typeof entry !== 'string'),
      `${lang}: ${key} ${shouldBePlural ? 'must be' : 'must not be'} a plural entry`)) continue;
    if (!shouldBePlural) continue;
    const have = Object.keys(entry).sort().join(',');
    check(have === [...forms].sort().join(','), `${lang}: ${key} has forms ${have}, needs ${forms.join(', ')}`);
    for (const [form, text] of Object.entries(entry)) {
      check(typeof text === 'string' && text.trim() !== '', `${lang}: ${key}.${form} is not a non-empty text`);
    }
  }
}

function checkSameKeysAndPlaceholders(en, other, lang) {
  for (const key of en.entries.keys()) check(other.entries.has(key), `${lang}: missing ${key}`);
  for (const key of other.entries.keys()) check(en.entries.has(key), `${lang}: ${key} does not exist in en`);
  for (const [key, enEntry] of en.entries) {
    const entry = other.entries.get(key);
    if (entry === undefined || typeof entry === 'string' !== (typeof enEntry === 'string')) continue;
    const wanted = new Set(textsOf(enEntry).flatMap((t) => [...placeholders(t)]));
    for (const text of textsOf(entry).filter((t) => typeof t === 'string')) {
      const have = placeholders(text);
      for (const name of wanted) check(have.has(name), `${lang}: ${key} lacks {${name}} in "${text}"`);
      for (const name of have) check(wanted.has(name), `${lang}: ${key} has {${name}}, unknown in en`);
    }
  }
}

const en = load('en');
const ru = load('ru');
for (const [lang, dict] of [['en', en], ['ru', ru]]) {
  if (!dict) continue;
  checkShape(lang, dict);
  checkPlurals(lang, dict);
}
if (en && ru) checkSameKeysAndPlaceholders(en, ru, 'ru');

console.log(`i18n: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
