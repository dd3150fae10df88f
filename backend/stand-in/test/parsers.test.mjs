// The REST query syntax and the realtime filters, parsed without a server.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildFilters, buildOrder, buildSelectList, parseList } from '../src/rest.mjs';
import { filterMatches } from '../src/realtime.mjs';

test('in-lists split on commas outside double quotes, with backslash escapes', () => {
  const cases = [
    ['(a,b,c)', ['a', 'b', 'c']],
    ['("a,b",c)', ['a,b', 'c']],
    ['("say \\"hi\\"",x)', ['say "hi"', 'x']],
    ['("")', ['']],
    ['()', []],
  ];
  for (const [text, items] of cases) assert.deepEqual(parseList(text), items, text);
  assert.throws(() => parseList('a,b'));
});

test('filters become parameterised conditions; names are checked, values never inlined', () => {
  const params = [];
  const where = buildFilters(
    new URLSearchParams('select=*&updated_at=gt.5&id=in.(x,y)&deleted_at=is.null&name=not.eq.a\'b&order=id&text=ilike.*plan*'),
    params,
  );
  assert.equal(
    where,
    ' where "updated_at" > $1 and "id" = any($2) and "deleted_at" is null and not ("name" = $3) and "text" ilike $4',
  );
  assert.deepEqual(params, ['5', ['x', 'y'], "a'b", '%plan%']);
  for (const bad of ['id"; drop table x;--=eq.1', 'id=between.1', 'or=(a.eq.1)', 'id=is.maybe', 'id=5']) {
    assert.throws(() => buildFilters(new URLSearchParams(bad), []), bad);
  }
});

test('select lists and order terms', () => {
  assert.equal(buildSelectList(null), '*');
  assert.equal(buildSelectList('id,title:name'), '"id", "name" as "title"');
  assert.throws(() => buildSelectList('id,tasks(id)'));
  assert.equal(buildOrder('updated_at.asc,id.desc.nullslast'), ' order by "updated_at" asc, "id" desc nulls last');
  assert.throws(() => buildOrder('id.sideways'));
});

test('realtime filters match the row as the service compares them', () => {
  const row = { user_id: 'u-1', updated_at: 20, name: 'Plan', data: null };
  const cases = [
    [undefined, true],
    ['user_id=eq.u-1', true],
    ['user_id=eq.u-2', false],
    ['user_id=neq.u-2', true],
    ['updated_at=gt.3', true],
    ['updated_at=lt.3', false],
    ['updated_at=gte.20', true],
    ['name=in.(Other,Plan)', true],
    ['data=eq.null', true],
    ['missing=eq.x', false],
    ['user_id=like.u%', false],
  ];
  for (const [filter, expected] of cases) assert.equal(filterMatches(filter, row), expected, String(filter));
});
