// What the browser tests share: a static server that can be stopped and started again on its
// port, pass/fail checks, the page's console watched for trouble, and the game's own view of
// itself (its state, the centre of a shown object) read through the page's hooks.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const PHONE = {width: 390, height: 844};
export const FIRST_FRAME_TIMEOUT_MS = 90_000;
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

export function startServer(root, port = 0) {
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404).end('not found'); return; }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(body);
    });
  });
  server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      port: server.address().port,
      stop: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(() => done()); }),
    }));
  });
}

export const results = [];
export function check(name, ok, detail = '') {
  results.push({name, ok: !!ok, detail});
  console.log(`${ok ? 'ok' : 'not ok'} - ${name}${detail ? ': ' + detail : ''}`);
  return !!ok;
}
export class Stop extends Error {}
export function must(name, ok, detail) { if (!check(name, ok, detail)) throw new Stop(name); }

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Prints how many checks passed under label and ends the process, failing if any check failed.
export function exitWithSummary(label) {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${label}: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

/// Runs a test's main; anything it throws ends the process as a failure.
export function runMain(main) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

/// Page exceptions, errors in the console and failed loads go to problems (while offline is not
/// expected); the analytics lines the game logs go to events.
export function watchPage(page, label, {problems, events, offline = () => false}) {
  page.on('pageerror', (e) => problems.push(`${label}: page exception: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    const analytics = /^analytics (\{.*\})$/.exec(text);
    if (analytics) { try { events.push(JSON.parse(analytics[1])); } catch { /* not one of ours */ } return; }
    if (m.type() === 'error' && /exception|abort|RuntimeError|Uncaught|could not start/i.test(text))
      problems.push(`${label}: console: ${text}`);
  });
  page.on('requestfailed', (r) => {
    if (!offline()) problems.push(`${label}: load failed: ${r.url()} (${r.failure()?.errorText})`);
  });
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`${label}: load failed: ${r.url()} (${r.status()})`); });
}

export async function firstFrame(page) {
  await page.waitForFunction(() => window.ringblade && (window.ringblade.firstFrameAt || window.ringblade.failed),
                             null, {timeout: FIRST_FRAME_TIMEOUT_MS, polling: 100});
  return page.evaluate(() => ({at: window.ringblade.firstFrameAt, failed: window.ringblade.failed}));
}

export const stateOf = (page) => page.evaluate(() => window.ringblade.state());
export const pathNamed = (state, name) => state.objects.find((p) => p === name || p.endsWith('/' + name));
export const shown = (state, name) => !!pathNamed(state, name);

export async function tapObject(page, objectPath) {
  const centre = await page.evaluate((p) => window.ringblade.objectCentre(p), objectPath);
  if (!centre) return false;
  await page.touchscreen.tap(centre.x, centre.y);
  return true;
}

/// Waits until the game has played the given seconds more (its clock, not the wall's: a busy
/// machine draws fewer frames a second).
export async function playFor(page, seconds) {
  const until = (await stateOf(page)).time + seconds;
  const deadline = Date.now() + 30_000 + seconds * 4000;
  while ((await stateOf(page)).time < until) {
    if (Date.now() > deadline) throw new Stop(`game time did not reach ${until} s`);
    await sleep(100);
  }
}

/// Headless Chromium drawing WebGL in software (there is no GPU here).
export function chromiumLaunchOptions() {
  let executablePath = '';
  try {
    executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();
  } catch { /* none */ }
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return {executablePath, args, headless: true};
}
