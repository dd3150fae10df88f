import { describe, expect, it } from 'vitest';
import { displaySource, imageReference, storedSource } from './imageSources';

const hash = 'ab'.repeat(32);
const origin = 'http://127.0.0.1:4100';

describe('image sources', () => {
  it('draws a reference from the engine and reads the address back as the same reference', () => {
    expect(displaySource(imageReference(hash))).toBe(`/images/${hash}`);
    expect(storedSource(`/images/${hash}`, origin)).toBe(imageReference(hash));
    expect(storedSource(`${origin}/images/${hash}`, origin)).toBe(imageReference(hash));
  });

  it('leaves other sources alone and shows nothing for a malformed reference', () => {
    expect(displaySource('https://example.com/a.png')).toBe('https://example.com/a.png');
    expect(displaySource('data:image/png;base64,AAAA')).toBe('data:image/png;base64,AAAA');
    expect(displaySource('veltra-image://../../etc/passwd')).toBeNull();
    expect(storedSource(`http://elsewhere.test/images/${hash}`, origin)).toBe(`http://elsewhere.test/images/${hash}`);
    expect(storedSource('/images/not-a-hash', origin)).toBe('/images/not-a-hash');
  });
});
