// A canvas project end to end: made in the new-project dialog; a note, a
// frame, a task card from the picker and a project card dragged from the
// sidebar; an edge drawn, labelled and restyled; tidy-up, undo and redo; copy
// and paste; a reload; the task's status changed on its card; PNG and PDF export.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { engineRequest, eventually, freshDir, projectRow, screenshot, startApp } from '../harness.mjs';

const kName = 'Plan';
const kTaskText = 'Design new navigation structure';
let app;
let page;
let projectId;
const downloads = freshDir('veltra-e2e-canvas-');

const board = () => page.locator('.canvas-page');
const nodeOf = (kind) => page.locator(`.react-flow__node-${kind}`);
const stored = () => engineRequest(page, 'query.projectCanvas', { projectId });
const undoSteps = async () => Number(await board().getAttribute('data-undo-steps'));

async function storedWhen(check, what) {
  let canvas;
  await eventually(async () => {
    canvas = await stored();
    return check(canvas);
  }, what);
  return canvas;
}

/** The undo depth once it has held still for longer than the history's 250 ms wait. */
async function settledUndoSteps() {
  let last = -1;
  let same = 0;
  await eventually(async () => {
    const depth = await undoSteps();
    same = depth === last ? same + 1 : 0;
    last = depth;
    return same >= 4;
  }, 'the history to settle');
  return last;
}

/** Presses the keys once the history has recorded the state it should step from. */
async function afterRecorded(depth, keys) {
  await eventually(async () => (await undoSteps()) >= depth, `${depth} undo steps`);
  await page.keyboard.press(keys);
}

async function dragFromHandle(fromNode, fromSide, toNode, toSide) {
  const handle = (node, side) => page.locator(`.react-flow__node[data-id="${node}"] .react-flow__handle[data-handleid="${side}"]`);
  await page.locator(`.react-flow__node[data-id="${fromNode}"]`).hover();
  const from = await handle(fromNode, fromSide).boundingBox();
  const to = await handle(toNode, toSide).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 5 });
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 5 });
  await page.mouse.up();
}

/** Width and height of a PNG from its header. */
function pngSize(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

async function exportAs(item) {
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('menuitem', { name: item }).click()]);
  const file = join(downloads, download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), file };
}

before(async () => {
  app = await startApp();
  page = app.page;
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
});

after(async () => {
  await app?.close();
  rmSync(downloads, { recursive: true, force: true });
});

describe('a canvas project', () => {
  let noteId;
  let taskNodeId;

  test('is made in the new-project dialog and opens as an empty board', async () => {
    await page.getByRole('button', { name: 'New project', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'New Project' });
    await dialog.getByLabel('Project name').fill(kName);
    await dialog.getByRole('button', { name: /Canvas/ }).click();
    await dialog.getByRole('button', { name: 'Create' }).click();
    await page.getByText('Double-click anywhere to add a note').waitFor();
    projectId = /#\/project\/([^/]+)$/.exec(page.url())[1];
    const canvas = await stored();
    assert.deepEqual(canvas.nodes, []);
  });

  test('adds a note edited in place and a frame, written back to the project', async () => {
    await page.getByRole('button', { name: 'Note', exact: true }).click();
    await nodeOf('note').waitFor();
    await nodeOf('note').dblclick();
    await page.keyboard.type('Ship it');
    await page.keyboard.press('Control+Enter');
    const withNote = await storedWhen((canvas) => canvas.nodes.some((node) => node.type === 'note' && node.data.text === 'Ship it'), 'the note text stored');
    noteId = withNote.nodes.find((node) => node.type === 'note').id;
    // Out of the way of what lands in the middle next.
    const note = await nodeOf('note').boundingBox();
    const pane = await page.locator('.react-flow__pane').boundingBox();
    await page.mouse.move(note.x + note.width / 2, note.y + note.height / 2);
    await page.mouse.down();
    await page.mouse.move(pane.x + pane.width * 0.2, pane.y + pane.height * 0.3, { steps: 8 });
    await page.mouse.up();
    await storedWhen((canvas) => canvas.nodes[0].position.x < withNote.nodes[0].position.x - 100, 'the note moved');

    await page.getByRole('button', { name: 'Frame', exact: true }).click();
    const withFrame = await storedWhen((canvas) => canvas.nodes.length === 2, 'the frame stored');
    assert.equal(withFrame.nodes[0].type, 'frame', 'frames lead the node list');
    assert.deepEqual(withFrame.nodes[0].data, { title: '', color: '#64748b' });
    await nodeOf('frame').getByText('Group').waitFor();
  });

  test('adds a task card through the picker and a project card dragged from the sidebar', async () => {
    await page.getByRole('button', { name: 'Add task', exact: true }).click();
    await page.getByPlaceholder('Search projects and tasks…').fill('navigation struct');
    await page.locator('.canvas-picker-item', { hasText: kTaskText }).waitFor();
    await page.keyboard.press('Enter');
    await nodeOf('taskCard').getByText(kTaskText).waitFor();
    assert.equal(await page.locator('.canvas-picker').count(), 0);

    const row = projectRow(page, 'Mobile App MVP');
    await row.hover();
    const pane = await page.locator('.react-flow__pane').boundingBox();
    await row.locator('.tree-grip').dragTo(page.locator('.react-flow__pane'), { targetPosition: { x: pane.width * 0.75, y: pane.height * 0.75 } });
    await nodeOf('projectCard').getByText('Mobile App MVP').waitFor();
    const canvas = await storedWhen((c) => c.nodes.length === 4, 'four nodes stored');
    const task = canvas.nodes.find((node) => node.type === 'taskCard');
    taskNodeId = task.id;
    assert.equal(task.data.projectId, 'proj-ws');
    assert.equal(canvas.nodes.find((node) => node.type === 'projectCard').data.projectId, 'proj-ma');
  });

  test('connects two nodes, then labels and restyles the edge in the edge bar', async () => {
    await dragFromHandle(noteId, 'bottom', taskNodeId, 'top');
    await page.locator('.canvas-edge-bar').waitFor();
    await storedWhen((canvas) => canvas.edges.length === 1, 'the edge stored');
    // The same connection again is refused.
    await dragFromHandle(noteId, 'bottom', taskNodeId, 'top');
    await page.getByPlaceholder('Label').fill('first');
    await page.locator('.canvas-edge-bar').getByLabel('Dashed').check();
    await page.locator('.canvas-edge-bar').getByLabel('Line').selectOption('straight');
    const canvas = await storedWhen((c) => c.edges[0]?.label === 'first' && c.edges[0]?.style?.type === 'straight', 'the edge label and style');
    assert.equal(canvas.edges.length, 1);
    assert.deepEqual(canvas.edges[0], { id: canvas.edges[0].id, source: noteId, target: taskNodeId, sourceHandle: 'bottom', targetHandle: 'top', label: 'first', style: { dashed: true, type: 'straight' } });
    await page.locator('.canvas-edge-text', { hasText: 'first' }).waitFor();
    await eventually(async () => (await page.locator('marker#veltra-arrow-end-b1b1b7').count()) === 1, 'the grey arrowhead');
  });

  test('tidies up top to bottom, and undo and redo step through it', async () => {
    const depth = await settledUndoSteps();
    const before = await stored();
    await page.getByRole('button', { name: 'Tidy up' }).click();
    const tidied = await storedWhen(
      (canvas) => JSON.stringify(canvas.nodes.map((node) => node.position)) !== JSON.stringify(before.nodes.map((node) => node.position)),
      'the tidied positions',
    );
    const at = (canvas, id) => canvas.nodes.find((node) => node.id === id).position;
    assert.ok(at(tidied, taskNodeId).y > at(tidied, noteId).y, 'the edge points downwards');

    await afterRecorded(depth + 1, 'Control+z');
    await storedWhen((canvas) => JSON.stringify(at(canvas, noteId)) === JSON.stringify(at(before, noteId)), 'the positions before tidying');
    await page.keyboard.press('Control+Shift+z');
    await storedWhen((canvas) => JSON.stringify(at(canvas, noteId)) === JSON.stringify(at(tidied, noteId)), 'the tidied positions again');
  });

  test('copies and pastes a note under new ids, 24 units down and right', async () => {
    await page.locator(`.react-flow__node[data-id="${noteId}"]`).click();
    const before = await stored();
    const original = before.nodes.find((node) => node.id === noteId);
    await page.keyboard.press('Control+c');
    await eventually(async () => (await page.evaluate(() => navigator.clipboard.readText())).includes('"__veltra":"canvas"'), 'the clipboard text');
    await page.keyboard.press('Control+v');
    const after = await storedWhen((canvas) => canvas.nodes.length === before.nodes.length + 1, 'the pasted note');
    const pasted = after.nodes.find((node) => !before.nodes.some((old) => old.id === node.id));
    assert.equal(pasted.type, 'note');
    assert.equal(pasted.data.text, 'Ship it');
    assert.deepEqual(pasted.position, { x: original.position.x + 24, y: original.position.y + 24 });
  });

  test('drops a note into a frame, and deleting the frame takes the note along until undone', async () => {
    const before = await stored();
    const frame = before.nodes.find((node) => node.type === 'frame');
    const pastedNote = before.nodes.filter((node) => node.type === 'note').at(-1);
    const from = await page.locator(`.react-flow__node[data-id="${pastedNote.id}"]`).boundingBox();
    const into = await page.locator(`.react-flow__node[data-id="${frame.id}"]`).boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(into.x + into.width / 2, into.y + into.height / 2 + 10, { steps: 10 });
    await page.mouse.up();
    const inside = await storedWhen((canvas) => canvas.nodes.find((node) => node.id === pastedNote.id)?.parentId === frame.id, 'the note inside the frame');
    const child = inside.nodes.find((node) => node.id === pastedNote.id);
    assert.ok(child.position.x >= 0 && child.position.y >= 0 && child.position.x < frame.width, 'a position relative to the frame');
    assert.equal(inside.nodes[0].type, 'frame');

    const depth = await settledUndoSteps();
    const frameNode = page.locator(`.react-flow__node[data-id="${frame.id}"]`);
    const frameBox = await frameNode.boundingBox();
    // Selected before the key: a click that lands while the board still settles may select nothing.
    const frameSelected = () => frameNode.evaluate((element) => element.classList.contains('selected'));
    await eventually(async () => {
      if (!(await frameSelected())) await frameNode.click({ position: { x: 12, y: frameBox.height - 12 } });
      return frameSelected();
    }, 'the frame selected');
    await page.keyboard.press('Delete');
    const gone = await storedWhen((canvas) => !canvas.nodes.some((node) => node.id === frame.id), 'the frame deleted');
    assert.ok(!gone.nodes.some((node) => node.id === pastedNote.id), 'the note inside went with it');
    assert.ok(gone.nodes.some((node) => node.type === 'taskCard'), 'other cards stay');
    const snapshot = await engineRequest(page, 'query.snapshot', {});
    assert.ok(snapshot.projects.find((project) => project.id === 'proj-ws').tasks.some((task) => task.text === kTaskText), 'the task itself stays');

    await afterRecorded(depth + 1, 'Control+z');
    await storedWhen((canvas) => canvas.nodes.some((node) => node.id === frame.id) && canvas.nodes.some((node) => node.id === pastedNote.id), 'the frame and its note back');
  });

  test('shows the board as left after a reload', async () => {
    const before = await stored();
    await page.reload();
    await nodeOf('taskCard').getByText(kTaskText).waitFor();
    await eventually(async () => (await page.locator('.react-flow__node').count()) === before.nodes.length, 'every node drawn');
    await page.locator('.canvas-edge-text', { hasText: 'first' }).waitFor();
  });

  test('completes the task on its card, and its text project shows it', async () => {
    await nodeOf('taskCard').getByRole('button', { name: 'Mark complete' }).click();
    await eventually(async () => (await nodeOf('taskCard').locator('.canvas-task.done').count()) === 1, 'the card struck through');
    await screenshot(page, 'canvas-board');
    await projectRow(page, 'Website Redesign').click();
    await page.locator('.task-row.done', { hasText: kTaskText }).waitFor();
    // The row's canvas handle offers the task as a drag reference.
    const offered = await page.locator('.task-row', { hasText: kTaskText }).locator('.task-row-canvas-handle').evaluate((handle) => {
      const data = new DataTransfer();
      handle.dispatchEvent(new DragEvent('dragstart', { dataTransfer: data, bubbles: true, cancelable: true }));
      return JSON.parse(data.getData('application/veltra-ref'));
    });
    assert.deepEqual(offered, { kind: 'task', id: 'ws-t2', projectId: 'proj-ws' });
    await projectRow(page, kName).click();
    await nodeOf('taskCard').waitFor();
  });

  test('exports the whole board as Plan.png at twice its size and as a one-page Plan.pdf', async () => {
    const box = await page.locator('.canvas-page .react-flow').boundingBox();
    const png = await exportAs('PNG · Whole canvas');
    assert.equal(png.name, `${kName}.png`);
    assert.deepEqual(pngSize(png.file), { width: 2 * Math.round(box.width), height: 2 * Math.round(box.height) });

    const pdf = await exportAs('PDF · Whole canvas');
    assert.equal(pdf.name, `${kName}.pdf`);
    assert.equal(readFileSync(pdf.file).subarray(0, 5).toString('latin1'), '%PDF-');
    if (existsSync('/usr/bin/pdfinfo')) {
      const info = spawnSync('/usr/bin/pdfinfo', [pdf.file], { encoding: 'utf8' }).stdout;
      assert.match(info, /Pages:\s+1\b/);
      assert.match(info, new RegExp(`Page size:\\s+${Math.round(box.width)} x ${Math.round(box.height)} pts`));
    }
  });
});
