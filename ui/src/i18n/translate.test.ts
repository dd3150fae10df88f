import { describe, expect, it } from 'vitest';
import { Translator, detectLanguage, fillPlaceholders, startingLanguage, type Dictionary } from './translate';

const en: Dictionary = {
  common: { cancel: 'Cancel' },
  updater: { available: 'Version {version} is available' },
  only: { english: 'Only English' },
  units: { project: { __plural__: { one: '{count} project', other: '{count} projects' } } },
  plain: { counted: '{count} things in {place}' },
};
const ru: Dictionary = {
  common: { cancel: 'Отмена' },
  units: { project: { __plural__: { one: '{count} проект', few: '{count} проекта', many: '{count} проектов', other: '{count} проекта' } } },
};

describe('Translator', () => {
  it('looks up the current language and falls back to English, then to the key', () => {
    const translator = new Translator({ en, ru }, 'ru');
    expect(translator.t('common.cancel')).toBe('Отмена');
    expect(translator.t('only.english')).toBe('Only English');
    expect(translator.t('no.such.key')).toBe('no.such.key');
    expect(translator.t('common')).toBe('common');
    expect(translator.t('units.project')).toBe('units.project');
  });

  it('keeps placeholders without a parameter', () => {
    const translator = new Translator({ en, ru }, 'en');
    expect(translator.t('updater.available')).toBe('Version {version} is available');
    expect(translator.t('updater.available', { version: '1.2.0' })).toBe('Version 1.2.0 is available');
  });

  it.each([
    ['ru', 1, '1 проект'],
    ['ru', 21, '21 проект'],
    ['ru', 2, '2 проекта'],
    ['ru', 0, '0 проектов'],
    ['ru', 5, '5 проектов'],
    ['en', 1, '1 project'],
    ['en', 0, '0 projects'],
    ['en', 2, '2 projects'],
    ['en', 21, '21 projects'],
  ])('tn in %s of %d projects is "%s"', (language, count, text) => {
    expect(new Translator({ en, ru }, language).tn('units.project', count)).toBe(text);
  });

  it('tn fills a plain text with the count and lets a given count win', () => {
    const translator = new Translator({ en, ru }, 'en');
    expect(translator.tn('plain.counted', 3, { place: 'x' })).toBe('3 things in x');
    expect(translator.tn('plain.counted', 3, { count: 'many', place: 'x' })).toBe('many things in x');
    expect(translator.tn('missing.key', 3)).toBe('missing.key');
  });

  it('uses the other form when the category form is missing', () => {
    const translator = new Translator({ en: { x: { __plural__: { other: '{count} x' } } } }, 'en');
    expect(translator.tn('x', 1)).toBe('1 x');
  });
});

describe('language choice', () => {
  it.each([
    [['ru-RU'], 'ru'],
    [['de-DE', 'en-US'], 'en'],
    [['de'], 'en'],
    [[undefined, 'RU'], 'ru'],
    [[], 'en'],
  ])('detects %j as %s', (preferred, code) => {
    expect(detectLanguage(preferred)).toBe(code);
  });

  it('prefers the remembered language when it is supported', () => {
    expect(startingLanguage('ru', ['en-US'])).toBe('ru');
    expect(startingLanguage('de', ['ru'])).toBe('ru');
    expect(startingLanguage(null, ['en'])).toBe('en');
  });

  it('fills placeholders only from given parameters', () => {
    expect(fillPlaceholders('{a} and {b_2}', { a: 1 })).toBe('1 and {b_2}');
    expect(fillPlaceholders('{a}')).toBe('{a}');
  });
});
