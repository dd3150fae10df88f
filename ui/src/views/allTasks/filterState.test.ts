import { describe, expect, it } from 'vitest';
import { chooseSortField, defaultFilters, folderItemChecked, kNone, noFolders, projectFilterLabel, toggleAllFolders, toggleFolder, toggleProject } from './filterState';

describe('project filter clicks', () => {
  const listed = ['a', 'b', 'c'];
  it('from all, a click leaves only that project', () => {
    expect(toggleProject(defaultFilters(), 'b', listed).projectFilter).toEqual(['b']);
  });
  it('unchecking the only chosen project means none', () => {
    const one = toggleProject(defaultFilters(), 'b', listed);
    expect(toggleProject(one, 'b', listed).projectFilter).toEqual([kNone]);
  });
  it('choosing every listed project means all', () => {
    let filters = toggleProject(defaultFilters(), 'a', listed);
    filters = toggleProject(filters, 'b', listed);
    expect(toggleProject(filters, 'c', listed).projectFilter).toEqual([]);
  });
  it('from none, a click chooses that project', () => {
    expect(toggleProject({ ...defaultFilters(), projectFilter: [kNone] }, 'c', listed).projectFilter).toEqual(['c']);
  });
  it('labels by what is chosen, falling back when the project is gone', () => {
    const names: Record<string, string> = { a: 'Alpha' };
    const nameOf = (id: string) => names[id];
    expect(projectFilterLabel(defaultFilters(), nameOf).key).toBe('filters.projects');
    expect(projectFilterLabel({ ...defaultFilters(), projectFilter: [kNone] }, nameOf).key).toBe('filters.noProjects');
    expect(projectFilterLabel({ ...defaultFilters(), projectFilter: ['a'] }, nameOf).text).toBe('Alpha');
    expect(projectFilterLabel({ ...defaultFilters(), projectFilter: ['gone'] }, nameOf).key).toBe('filters.projects');
    expect(projectFilterLabel({ ...defaultFilters(), projectFilter: ['a', 'b'] }, nameOf)).toEqual({ key: 'filters.projectsCount', params: { count: 2 } });
  });
});

describe('folder filter clicks', () => {
  const items = [null, 'A', 'B'];
  it('from all, clicking A leaves No folder and B checked', () => {
    const filters = toggleFolder(defaultFilters(), 'A', items);
    expect(filters.folderFilter).toEqual([null, 'B']);
    expect(folderItemChecked(filters, 'A')).toBe(false);
    expect(folderItemChecked(filters, 'B')).toBe(true);
    expect(folderItemChecked(filters, null)).toBe(true);
  });
  it('unchecking the last item means none, checking every item means all', () => {
    let filters = toggleFolder(defaultFilters(), 'A', items);
    filters = toggleFolder(filters, null, items);
    expect(toggleFolder(filters, 'B', items).folderFilter).toEqual([kNone]);
    expect(toggleFolder(filters, 'A', items).folderFilter).toEqual(['B', 'A']);
    expect(toggleFolder(toggleFolder(filters, 'A', items), null, items).folderFilter).toEqual([]);
  });
  it('from none, a click checks just that item', () => {
    const none = noFolders(defaultFilters());
    expect(none.dailyVisible).toBe(false);
    expect(folderItemChecked(none, 'A')).toBe(false);
    expect(toggleFolder(none, 'A', items).folderFilter).toEqual(['A']);
  });
  it('All folders switches all to none and anything else to all', () => {
    expect(toggleAllFolders(defaultFilters()).folderFilter).toEqual([kNone]);
    expect(toggleAllFolders({ ...defaultFilters(), folderFilter: ['A'] }).folderFilter).toEqual([]);
  });
});

describe('sort field choice', () => {
  it('another field starts ascending, creation time descending, the same field changes nothing', () => {
    expect(chooseSortField(defaultFilters(), 'dueDate').sort).toEqual({ field: 'dueDate', direction: 'asc' });
    expect(chooseSortField(defaultFilters(), 'createdAt').sort).toEqual({ field: 'createdAt', direction: 'desc' });
    expect(chooseSortField(defaultFilters(), 'priority').sort).toEqual({ field: 'priority', direction: 'desc' });
  });
});
