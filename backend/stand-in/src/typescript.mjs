// Loads a self-contained TypeScript module (no imports) of the backend's
// functions, so the stand-in and the tests run the very code that is deployed.
import { readFile } from 'node:fs/promises';

export async function importTypeScript(path) {
  const { default: ts } = await import('typescript');
  const source = await readFile(path, 'utf8');
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.ES2022, target: ts.ScriptTarget.ES2022 },
    fileName: path,
  });
  return import(`data:text/javascript;base64,${Buffer.from(outputText).toString('base64')}`);
}
