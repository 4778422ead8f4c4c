// Plays the day's daily run in headless Chromium on a phone screen, shares it (the clipboard, as
// this browser has no share sheet), and opens the shared link in a new page with the server
// stopped: the replay plays offline with its banner and buttons, 2x, pause and skip, and ends on
// the same stage, leaving the player's data as it was; its end button starts today's daily run.
// A damaged link is refused with its message. Screenshots go to the output folder.
// Usage: node daily_test.mjs <site folder> <output folder>
import {chromium} from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';

import {PHONE, Stop, check, chromiumLaunchOptions, firstFrame, must, pathNamed, playFor, shown, sleep,
        exitWithSummary, runMain, startServer, stateOf, tapObject, watchPage} from './page_helpers.mjs';

const site = path.resolve(process.argv[2] || '');
const out = path.resolve(process.argv[3] || 'web-test-output');
if (!process.argv[2] || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node daily_test.mjs <site folder holding index.html> [output folder]');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});

const problems = [];
const events = [];
let offline = false;
const shot = (page, name) => page.screenshot({path: path.join(out, name + '.png')});
const replayOf = (page) => page.evaluate(() => window.ringblade.replay());
const throwKnife = (page) => page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.62);
// The player's data in the page's storage (the page's own note of which tab writes aside).
const playerData = (page) => page.evaluate(() => Object.entries(localStorage).filter(([k]) => k.startsWith('ringblade/')).sort());
const SHARED = /^Ringblade daily (\d{4}-\d\d-\d\d): stage (\d+), .* Watch: (\S+#replay=\S+)$/;

async function untilState(page, what, test, timeoutMs) {
  let state = await stateOf(page);
  for (const until = Date.now() + timeoutMs; !test(state) && Date.now() < until; await sleep(150)) state = await stateOf(page);
  must(what, test(state), `scene ${state.scene}, stage ${state.stage}`);
  return state;
}

/// From the home screen's DAILY button to the daily result screen, throwing at uneven gaps.
async function playDailyRun(page) {
  let state = await untilState(page, 'the home screen shows its DAILY button',
                               (s) => s.scene === 'HomeScene' && shown(s, 'DailyButton'), 60_000);
  must('the DAILY button is tapped', await tapObject(page, pathNamed(state, 'DailyButton')));
  state = await untilState(page, 'DAILY starts the run', (s) => s.scene === 'GameScene', 20_000);
  await playFor(page, 2.0);
  // Quick throws: one soon strikes a stuck knife, which ends a daily run (it offers no continue).
  const gaps = [0.18, 0.27, 0.21, 0.33, 0.24];
  for (let i = 0, until = Date.now() + 120_000; !shown(state, 'ResultView') && Date.now() < until; ++i) {
    await throwKnife(page);
    await playFor(page, gaps[i % gaps.length]);
    state = await stateOf(page);
  }
  must('the daily run ends on its result screen', shown(state, 'ResultView'), `stage ${state.stage}`);
  await playFor(page, 1.5);
  return stateOf(page);
}

async function main() {
  const launch = chromiumLaunchOptions();
  must('chromium is on PATH', launch.executablePath, launch.executablePath || 'not found');
  const browser = await chromium.launch(launch);
  let server = await startServer(site);
  const url = `http://127.0.0.1:${server.port}/`;
  try {
    const context = await browser.newContext({viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    // The region query leaves the page's origin: answered here, the way the service would.
    await context.route((u) => u.origin !== `http://127.0.0.1:${server.port}`, (route) => route.fulfill({
      status: 200, contentType: 'application/json', headers: {'Access-Control-Allow-Origin': '*'},
      body: JSON.stringify({countryCode: 'US'})}));
    let page = await context.newPage();
    watchPage(page, 'daily', {problems, events, offline: () => offline});
    await page.goto(url);
    must('the game starts', (await firstFrame(page)).at);

    const played = await playDailyRun(page);
    await shot(page, 'daily-result');
    must('the share button is shown', await tapObject(page, pathNamed(played, 'ShareButton')));
    await playFor(page, 0.3);
    const line = await page.evaluate(() => navigator.clipboard.readText());
    const shared = SHARED.exec(line);
    must('SHARE copies the daily line with its watch link to this page',
         shared && Number(shared[2]) === played.stage && shared[3].startsWith(url + '#replay='), `"${line}"`);
    const link = shared[3];
    const kept = await playerData(page);
    const controlled = await page.evaluate(async () => { await navigator.serviceWorker.ready; return !!navigator.serviceWorker.controller; });
    must('the offline worker keeps the site', controlled);
    await page.close();

    // The link in a new page, offline: straight into the replay.
    await server.stop();
    await context.setOffline(true);
    offline = true;
    page = await context.newPage();
    watchPage(page, 'replay', {problems, events, offline: () => offline});
    const opened = events.length;
    await page.goto(link);
    must('offline, the link starts the game', (await firstFrame(page)).at);
    // The replay ends with the player's tap on SHARE: watching it must not write the clipboard.
    await page.evaluate(() => navigator.clipboard.writeText('the viewer\'s own'));
    let state = await stateOf(page);
    let replay = await replayOf(page);
    check('the link opens straight on the replay with its banner and buttons',
          replay.watching && state.scene === 'GameScene' && state.texts['ReplayWatch/Banner/Label'] === 'REPLAY' &&
            shown(state, 'ReplayWatch/Controls/SkipButton'),
          `${JSON.stringify(replay)}, scene ${state.scene}`);
    check('opening it sends replay_open', events.slice(opened).some((e) => e.name === 'replay_open' && e.params.date === shared[1]),
          events.slice(opened).map((e) => e.name).join(' '));
    await playFor(page, 2.5);
    await shot(page, 'replay-390x844');

    await tapObject(page, 'ReplayWatch/Controls/SpeedButton');
    await sleep(300);
    const fast = await replayOf(page);
    await tapObject(page, 'ReplayWatch/Controls/PauseButton');
    await sleep(300);
    const pausedAt = (await stateOf(page)).frames;
    await sleep(800);
    const stillAt = (await stateOf(page)).frames;
    check('the replay goes at 2x and stands still while paused', fast.speed === 2 && (await replayOf(page)).paused && stillAt === pausedAt,
          `speed ${fast.speed}, frames ${pausedAt} -> ${stillAt} while paused`);
    await tapObject(page, 'ReplayWatch/Controls/PauseButton');
    await tapObject(page, 'ReplayWatch/Controls/SkipButton');
    for (const until = Date.now() + 60_000; !(await replayOf(page)).ended && Date.now() < until;) await sleep(200);
    await sleep(500);
    state = await stateOf(page);
    await shot(page, 'replay-end-390x844');
    check('skipped to its end, the replay shows the same final stage and result screen',
          (await replayOf(page)).ended && state.stage === played.stage && shown(state, 'ResultView'),
          `stage ${state.stage} (played ${played.stage})`);
    check('the end offers PLAY TODAY\'S DAILY', state.texts['ReplayWatch/End/DailyButton/Label'] === "PLAY TODAY'S DAILY");
    const after = await playerData(page);
    const clipboard = await page.evaluate(() => navigator.clipboard.readText());
    check('watching leaves the player\'s data and clipboard as they were',
          kept.length > 0 && JSON.stringify(after) === JSON.stringify(kept) && clipboard === 'the viewer\'s own',
          `${kept.length} keys kept, clipboard "${clipboard}"`);

    await tapObject(page, 'ReplayWatch/End/DailyButton');
    state = await untilState(page, 'PLAY TODAY\'S DAILY starts the daily run',
                             (s) => s.scene === 'GameScene' && !shown(s, 'ReplayWatch'), 20_000);
    replay = await replayOf(page);
    const hash = await page.evaluate(() => location.hash);
    check('the daily run is played, not watched, and the page forgets the replay link', !replay.watching && hash === '',
          `${JSON.stringify(replay)}, hash "${hash}"`);

    // A damaged link: the game goes on and says why.
    await page.evaluate((l) => { location.hash = l.slice(l.indexOf('#')).slice(0, -4) + 'AAAA'; }, link);
    await sleep(500);
    const notice = await page.evaluate(() => window.ringblade.notice);
    state = await stateOf(page);
    check('a damaged replay link is refused with its message and play goes on',
          notice === 'this replay code is damaged' && state.scene === 'GameScene', `notice "${notice}"`);
    await shot(page, 'replay-damaged');
    // Opened on it, the page starts the game as usual and says why.
    await page.reload();
    must('reloaded on the damaged link, the game starts', (await firstFrame(page)).at);
    const opening = await page.evaluate(() => ({notice: window.ringblade.notice, replay: window.ringblade.replay()}));
    check('a page opened on a damaged link shows the message over the game as usual',
          opening.notice === 'this replay code is damaged' && !opening.replay.watching, JSON.stringify(opening));

    check('no exception in the console, no failed load', problems.length === 0, problems.slice(0, 5).join(' | '));
    await context.close();
  } catch (e) {
    if (!(e instanceof Stop)) check('the test ran to its end', false, e.stack || String(e));
    if (problems.length) console.log('problems seen:\n  ' + problems.join('\n  '));
  } finally {
    await server.stop().catch(() => {});
    await browser.close();
  }
  exitWithSummary('daily');
}

runMain(main);
