// Plays the web build in headless Chromium on a phone-sized screen with touch: taps through the
// splash and home into play, throws knives, plays to the result screen, reloads and closes the tab
// to find the coins and the best stage kept, stops the server to play offline, and serves a new
// build to see it replace the kept one. Screenshots and a report go to the output folder.
// Usage: node web_test.mjs <site folder> <output folder>
import {chromium} from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  PHONE, startServer, check, Stop, must, sleep, watchPage, firstFrame, stateOf, pathNamed, shown,
  tapObject, playFor, chromiumLaunchOptions, exitWithSummary, runMain,
} from './page_helpers.mjs';

const site = path.resolve(process.argv[2] || '');
const out = path.resolve(process.argv[3] || 'web-test-output');
if (!process.argv[2] || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node web_test.mjs <site folder holding index.html> [output folder]');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});

// ---------------------------------------------------------------------------------------------
// The page, as the game shows it.

const problems = [];  // exceptions, failed loads: any one fails the run
let expectOffline = false;

const watch = (page, label) => watchPage(page, label, {problems, events: [], offline: () => expectOffline});

const sceneOf = (page) => page.evaluate(() => window.ringblade.scene());

async function shot(page, name) {
  const file = path.join(out, name + '.png');
  const image = await page.screenshot({path: file});
  return image.length;
}

/// Waits out the splash and taps the home screen's play button until the game scene runs.
async function intoPlay(page, label, shots) {
  const deadline = Date.now() + 60_000;
  let tappedPlay = false;
  while (Date.now() < deadline) {
    const state = await stateOf(page);
    if (state.scene === 'GameScene') return {tappedPlay, sceneStartedAt: state.time};
    const play = pathNamed(state, 'PlayButton');
    if (state.scene === 'HomeScene' && play) {
      if (shots && !shots.home) { shots.home = await shot(page, `${label}-home`); }
      if (await tapObject(page, play)) tappedPlay = true;
      await sleep(600);
      continue;
    }
    if (shots && !shots.splash) { shots.splash = await shot(page, `${label}-splash`); }
    await sleep(200);
  }
  throw new Stop(`${label}: the game scene did not start within 60 s (scene ${await sceneOf(page)})`);
}

/// Game time of the page's game, in seconds.
const gameTime = async (page) => (await stateOf(page)).time;

async function waitGameTime(page, seconds, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  while ((await gameTime(page)) < seconds) {
    if (Date.now() > deadline) throw new Stop(`game time did not reach ${seconds} s`);
    await sleep(100);
  }
}

/// A tap in the lower middle of the screen: a throw, away from every button.
const throwKnife = (page) => page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.62);

const COINS = "Player's Coin";
const BEST = "Player's HighStage";
// A returning player: the coins from an earlier visit must show up in this one.
const STARTING_COINS = 25;

// ---------------------------------------------------------------------------------------------
// The whole screen: scenery in the rows above and below the 9:16 view, and on a phone turned on
// its side a card that holds the game until it is upright again.

/// The RGBA pixels of an 8-bit RGB or RGBA PNG (what a page screenshot is).
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 4;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); channels = body[9] === 6 ? 4 : 3; }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0, up = previous[i], corner = i >= channels ? previous[i - channels] : 0;
      const p = left + up - corner, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
      const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      row[i] = (row[i] + [0, left, up, (left + up) >> 1, paeth][filter]) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      for (let c = 0; c < 4; ++c) rgba[(y * width + x) * 4 + c] = c < channels ? row[x * channels + c] : 255;
    previous = row;
  }
  return {width, height, rgba};
}

async function checkWholeScreen(page) {
  // A 390 x 844 phone: the 9:16 view is 693 CSS px high, 75 px of bar above and below it.
  const picture = decodePng(await page.screenshot({path: path.join(out, 'whole-screen-390x844.png')}));
  const bar = Math.floor((PHONE.height - (PHONE.width * 16) / 9) / 2) * (picture.height / PHONE.height);
  let black = 0, seen = 0;
  for (let y = 0; y < picture.height; ++y) {
    if (y >= bar && y < picture.height - bar) continue;
    for (let x = 0; x < picture.width; ++x, ++seen) {
      const i = (y * picture.width + x) * 4;
      if (picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2] === 0) ++black;
    }
  }
  check('at 390x844 the rows above and below the view show scenery, not black', seen > 0 && black === 0,
        `${black} of ${seen} bar pixels black`);

  // On its side the card shows and the game's clock stands still; upright again it plays on.
  await page.setViewportSize({width: PHONE.height, height: PHONE.width});
  await sleep(500);
  const before = await stateOf(page);
  await sleep(1500);
  const during = await stateOf(page);
  const card = await page.evaluate(() => {
    const turn = document.getElementById('turn');
    return {shown: getComputedStyle(turn).display !== 'none', text: turn.innerText.split('\n')[0]};
  });
  await shot(page, 'whole-screen-landscape');
  await page.setViewportSize(PHONE);
  await sleep(300);
  const gone = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
  await playFor(page, 0.5);
  check('a phone on its side shows "Turn your phone" over a paused game, and upright it plays on',
        card.shown && card.text === 'Turn your phone' && during.frames === before.frames && gone,
        `card ${JSON.stringify(card)}, frames ${before.frames} -> ${during.frames} on its side, card gone upright ${gone}`);
}

// ---------------------------------------------------------------------------------------------
// Frames a second on a dense phone screen (390 x 844 at 3 device pixels to the CSS pixel), as it
// comes and with the CPU throttled four times: the game clock must keep pace with the wall clock
// (the game catches up and draws less finely, never plays in slow motion).

const frameStats = (page) => page.evaluate(() => JSON.parse(window.Module.ccall('ringblade_web_frame_stats', 'string', [], [])));

/// Game and drawn frames a second over the given wall seconds of play.
async function frameRates(page, seconds) {
  const before = {state: await stateOf(page), stats: await frameStats(page), at: Date.now()};
  await sleep(seconds * 1000);
  const after = {state: await stateOf(page), stats: await frameStats(page), at: Date.now()};
  const wall = (after.at - before.at) / 1000;
  return {
    gameFramesPerSecond: Math.round((after.state.frames - before.state.frames) / wall),
    drawnFramesPerSecond: Math.round((after.stats.drawn - before.stats.drawn) / wall),
    // Game seconds per wall second: 1 keeps pace, below it is slow motion.
    pace: Number(((after.state.time - before.state.time) / wall).toFixed(3)),
    scale: after.stats.scale,
    canvas: `${after.stats.width}x${after.stats.height}`,
    ownRasterizer: after.stats.ownRasterizer,
  };
}

async function measureFrameRates(browser, report) {
  const server = await startServer(site);
  const context = await browser.newContext({viewport: PHONE, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  // The region query leaves the page's origin: answered here as the service would.
  await context.route((u) => u.origin !== `http://127.0.0.1:${server.port}`, (route) => route.fulfill({
    status: 200, contentType: 'application/json', headers: {'Access-Control-Allow-Origin': '*'},
    body: JSON.stringify({countryCode: 'US'})}));
  try {
    const page = await context.newPage();
    watch(page, 'frame rates');
    await page.goto(`http://127.0.0.1:${server.port}/`);
    must('at 390x844 @3 the game starts', (await firstFrame(page)).at);
    await intoPlay(page, 'dense');
    // The drawing resolution settles in the first seconds.
    await sleep(4000);
    const normal = await frameRates(page, 6);
    await shot(page, 'dense-play-390x844@3');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
    await sleep(4000);
    const throttled = await frameRates(page, 8);
    await shot(page, 'dense-play-throttled');
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    report.denseScreen = {normal, throttled};
    console.log(`web: 390x844 @3: ${normal.gameFramesPerSecond} game frames a second, ${normal.drawnFramesPerSecond} drawn ` +
                `(canvas ${normal.canvas}, scale ${normal.scale}, ${normal.ownRasterizer ? 'own rasterizer' : 'WebGL'})`);
    console.log(`web: 390x844 @3, CPU throttled 4x: ${throttled.gameFramesPerSecond} game frames a second, ` +
                `${throttled.drawnFramesPerSecond} drawn (canvas ${throttled.canvas}, scale ${throttled.scale}), ` +
                `game clock at ${throttled.pace} of the wall clock`);
    // A loaded CI machine may lose a little: a tenth of the wall clock at most.
    check('with the CPU throttled 4x the game clock keeps pace with the wall clock (no slow motion)',
          throttled.pace >= 0.9, `${throttled.pace} game seconds per second`);
    check('at 390x844 @3 the game keeps pace with the wall clock', normal.pace >= 0.9, `${normal.pace} game seconds per second`);
  } finally {
    await context.close();
    await server.stop();
  }
}

// ---------------------------------------------------------------------------------------------
// Two tabs on one player's data: only one plays. Tab A claims the gift, tab B takes the game over
// with PLAY HERE and buys a weapon, tab A takes it back and buys another: every change must add
// up in the storage, each tab starting from what the other stored (a tab that played on from its
// own copy would undo the other's purchase).

const storedCoins = (page) => page.evaluate((key) => Number((localStorage.getItem(key) || 'i:0').slice(2)),
                                            'ringblade/' + COINS);
const showsOtherTab = (page) => page.evaluate(() => document.body.dataset.state === 'other-tab' &&
    getComputedStyle(document.getElementById('other-tab')).display !== 'none' &&
    document.getElementById('other-tab-line').textContent === 'Ringblade is open in another tab' &&
    document.getElementById('play-here').textContent === 'PLAY HERE');
/// True once the page shows the card (false when it does not within 15 s).
const waitOtherTab = (page) => page.waitForFunction(() => document.body.dataset.state === 'other-tab', null,
                                                    {timeout: 15_000, polling: 100}).then(() => true, () => false);

/// Taps the object at path as soon as it is shown (a busy machine plays slowly).
async function tapWhenShown(page, objectPath, timeoutMs = 60_000) {
  for (const deadline = Date.now() + timeoutMs; Date.now() < deadline; await sleep(150))
    if (shown(await stateOf(page), objectPath) && await tapObject(page, objectPath)) return;
  must(`two tabs: ${objectPath} is shown to tap`, false, `not within ${timeoutMs / 1000} s`);
}

async function storedCoinsLeave(page, coins) {
  for (const deadline = Date.now() + 30_000; Date.now() < deadline && (await storedCoins(page)) === coins;) await sleep(150);
  return storedCoins(page);
}

/// Buys a random weapon in the home screen's shop (paid when its reveal is closed); returns the
/// coins stored after it.
async function buyWeapon(page) {
  const before = await storedCoins(page);
  await tapWhenShown(page, 'Canvas/ShopButton');
  await tapWhenShown(page, 'Canvas/KnifeShop/Panel/BuyButton');
  await tapWhenShown(page, 'Canvas/KnifeShop/Panel/Result/OkButton');
  return storedCoinsLeave(page, before);
}

/// The page's game frames and sound after a player's tries to wake it: the tab hidden and shown
/// again, a tap where the shop button was, the back gesture.
async function pokeTakenTab(page) {
  await page.evaluate(() => {
    for (const hidden of [true, false]) {
      Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }
    history.back();
  });
  await page.touchscreen.tap(PHONE.width * 0.16, PHONE.height * 0.4);
  await sleep(600);
  return {frames: (await stateOf(page)).frames, audio: await page.evaluate(() => Module.SDL2.audioContext.state)};
}

/// PLAY HERE in tab to (a tab taken from reloads); true when from shows the card and to plays.
async function playHere(from, to) {
  await to.bringToFront();  // a tab in the background draws no frames
  const takesBack = await to.evaluate(() => window.ringblade.tab === 'taken');
  const reloaded = takesBack ? to.waitForEvent('framenavigated') : null;
  await to.tap('#play-here');
  if (reloaded) await reloaded;
  const fromShowsCard = await waitOtherTab(from) && await showsOtherTab(from);
  return fromShowsCard && !!(await firstFrame(to)).at;
}

/// A phone-sized context of its own (its own storage) for a player with 1000 coins whose gift came
/// due an hour ago; without Web Locks where asked.
async function twoTabsContext(browser, server, {webLocks}) {
  const context = await browser.newContext({viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  // The gift's time is a file time: 100 ns since 1601.
  const giftDue = (BigInt(Date.now() - 3_600_000) * 10_000n + 116_444_736_000_000_000n).toString();
  await context.addInitScript(([coinKey, giftKey, agreementKey, due, locks]) => {
    if (!locks) Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined, configurable: true});
    if (localStorage.getItem(coinKey) !== null) return;
    localStorage.setItem(coinKey, 'i:1000');
    localStorage.setItem(giftKey, 's:' + due);
    localStorage.setItem(agreementKey, 'i:1');
  }, ['ringblade/' + COINS, 'ringblade/LastBonusTime', 'ringblade/AgreementConfirm', giftDue, webLocks]);
  await context.route((u) => u.origin !== `http://127.0.0.1:${server.port}`, (route) => route.fulfill(
      {status: 200, contentType: 'application/json', headers: {'Access-Control-Allow-Origin': '*'}, body: '{"countryCode":"US"}'}));
  return context;
}

async function openTab(context, url, label) {
  const page = await context.newPage();
  watch(page, label);
  await page.goto(url);
  return page;
}

/// Tab A claims the gift, tab B takes the game over and buys a weapon, tab A takes it back and
/// buys another: the stored coins are 1000 + gift - 250 - 250.
async function twoTabsCoinsAddUp(browser, server, url) {
  const context = await twoTabsContext(browser, server, {webLocks: true});
  try {
    const a = await openTab(context, url, 'tab A');
    must('two tabs: the first tab plays', (await firstFrame(a)).at);
    await tapWhenShown(a, 'Canvas/giftButton');
    const afterGift = await storedCoinsLeave(a, 1000);

    const b = await openTab(context, url, 'tab B');
    check('two tabs: the second tab says "Ringblade is open in another tab" with PLAY HERE, and loads no game',
          await waitOtherTab(b) && await showsOtherTab(b) &&
            !(await b.evaluate(() => !!window.Module._ringblade_web_state_json)));
    await shot(b, 'two-tabs-other-tab-390x844');
    must('two tabs: PLAY HERE takes the game over, and the first tab shows the same screen', await playHere(a, b));
    await shot(a, 'two-tabs-taken-390x844');
    const bStarts = (await stateOf(b)).prefs[COINS];
    const afterFirstBuy = await buyWeapon(b);

    const framesTaken = (await stateOf(a)).frames;
    const poked = await pokeTakenTab(a);
    check('two tabs: the tab taken from stays stopped and silent, and writes nothing',
          poked.frames === framesTaken && poked.audio !== 'running' && (await storedCoins(a)) === afterFirstBuy &&
            await showsOtherTab(a),
          `frames ${framesTaken} -> ${poked.frames}, audio ${poked.audio}, stored ${await storedCoins(a)} after ${afterFirstBuy}`);
    must('two tabs: the first tab takes the game back', await playHere(b, a));
    const aStarts = (await stateOf(a)).prefs[COINS];
    const total = await buyWeapon(a);
    await sleep(1000);
    const stored = await storedCoins(a);
    check('two tabs: coins add up, each tab going on from what the other stored',
          afterGift > 1000 && bStarts === afterGift && afterFirstBuy === afterGift - 250 && aStarts === afterFirstBuy &&
            total === afterGift - 500 && stored === total,
          `gift 1000 -> ${afterGift}; B starts at ${bStarts}, buys: ${afterFirstBuy}; A starts at ${aStarts}, ` +
            `buys: ${total}; stored ${stored}`);

    // The tab that plays reloads: the lock it lets go must come back to it, not to the other tab.
    await a.reload();
    const again = await firstFrame(a).catch(() => ({at: null}));
    await sleep(500);
    check('two tabs: a reload of the tab that plays keeps the game there, the other tab keeps its card',
          again.at && await a.evaluate(() => window.ringblade.tab === 'playing') && await showsOtherTab(b) &&
            (await stateOf(a)).prefs[COINS] === stored,
          `A ${await a.evaluate(() => window.ringblade.tab)}, B ${await b.evaluate(() => window.ringblade.tab)}`);
  } finally {
    await context.close();
  }
}

/// Without Web Locks the tabs find each other over the BroadcastChannel and the writer key.
async function twoTabsWithoutWebLocks(browser, server, url) {
  const context = await twoTabsContext(browser, server, {webLocks: false});
  try {
    const a = await openTab(context, url, 'tab A without locks');
    const aPlays = !!(await firstFrame(a)).at;
    const b = await openTab(context, url, 'tab B without locks');
    const bWaits = await waitOtherTab(b) && await showsOtherTab(b);
    const bTakes = bWaits && await playHere(a, b);
    const aTakesBack = bTakes && await playHere(b, a);
    check('two tabs without Web Locks: the second tab waits, PLAY HERE hands the game over and back',
          aPlays && bWaits && bTakes && aTakesBack,
          `A plays ${aPlays}, B waits ${bWaits}, B takes over ${bTakes}, A takes back ${aTakesBack}`);
  } finally {
    await context.close();
  }
}

async function twoTabs(browser) {
  const started = Date.now();
  const server = await startServer(site);
  const url = `http://127.0.0.1:${server.port}/`;
  const problemsBefore = problems.length;
  try {
    await twoTabsCoinsAddUp(browser, server, url);
    await twoTabsWithoutWebLocks(browser, server, url);
  } catch (e) {
    if (!(e instanceof Stop)) check('two tabs: the test ran to its end', false, e.stack || String(e));
  } finally {
    check('two tabs: no exception in the console, no failed load', problems.length === problemsBefore,
          problems.slice(problemsBefore, problemsBefore + 5).join(' | '));
    await server.stop();
  }
  return Math.round((Date.now() - started) / 100) / 10;
}

// ---------------------------------------------------------------------------------------------

function gzipSizes() {
  const files = ['index.html', 'manifest.webmanifest', 'sw.js', 'game.js', 'game.wasm', 'game.data',
                 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];
  const sizes = {};
  for (const f of files) sizes[f] = zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 9}).length;
  return sizes;
}

async function main() {
  const launch = chromiumLaunchOptions();
  must('chromium is on PATH', launch.executablePath, launch.executablePath || 'not found');
  const browser = await chromium.launch(launch);
  let server = await startServer(site);
  const url = `http://127.0.0.1:${server.port}/`;
  const report = {url, viewport: PHONE};
  try {
    const context = await browser.newContext({viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await context.addInitScript(([key, coins]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, 'i:' + coins);
      // Counts the buzzes the game asks for (a phone's vibration motor).
      window.vibrations = 0;
      navigator.vibrate = () => { window.vibrations += 1; return true; };
    }, ['ringblade/' + COINS, STARTING_COINS]);
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    // The region query leaves the page's origin: answered here, the way the service would, or
    // dropped as if the phone had no network.
    const regionAsks = [];
    const elsewhere = (u) => u.origin !== `http://127.0.0.1:${server.port}`;
    const regionService = async (reachable) => {
      await context.unrouteAll();
      await context.route(elsewhere, (route) => {
        regionAsks.push(route.request().url());
        if (!reachable) return route.abort('internetdisconnected');
        return route.fulfill({status: 200, contentType: 'application/json',
                              headers: {'Access-Control-Allow-Origin': '*'}, body: JSON.stringify({countryCode: 'US'})});
      });
    };
    await regionService(true);
    let page = await context.newPage();
    watch(page, 'first visit');

    // First visit: the game starts and draws.
    await page.goto(url);
    const first = await firstFrame(page);
    must('the game starts and draws its first frame', first.at && !first.failed, first.failed || `${first.at.toFixed(0)} ms`);
    report.firstInteractiveFrameMs = Math.round(first.at);
    // A machine too slow for every pixel draws fewer, stretched over the whole screen (a new
    // scale takes the canvas on the browser's next frame).
    let canvas;
    for (let tries = 0; tries < 5; ++tries, await sleep(50)) {
      canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const scale = JSON.parse(window.Module.ccall('ringblade_web_frame_stats', 'string', [], [])).scale;
        return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio, scale};
      });
      if (canvas.w === Math.round(PHONE.width * canvas.dpr * canvas.scale)) break;
    }
    check('the canvas fills the phone screen at its pixel density',
          canvas.cssW === PHONE.width && canvas.cssH === PHONE.height &&
            canvas.w === Math.round(PHONE.width * canvas.dpr * canvas.scale) &&
            canvas.h === Math.round(PHONE.height * canvas.dpr * canvas.scale),
          JSON.stringify(canvas));

    const shots = {};
    const online = await intoPlay(page, 'online', shots);
    report.scenesBeforePlay = Object.keys(shots);
    check('the home screen\'s play button leads into play', online.tappedPlay, `screens seen: ${report.scenesBeforePlay}`);
    await waitGameTime(page, online.sceneStartedAt + 2.0);
    const playStart = await stateOf(page);
    check('the region check asks through the browser and gets its answer',
          regionAsks.length >= 1 && !playStart.log.some((l) => l.startsWith('Region check failed')),
          `${regionAsks.length} asked; ${playStart.log.filter((l) => l.startsWith('Region')).join('; ')}`);
    check('a returning player finds the coins kept in the browser', playStart.prefs[COINS] === STARTING_COINS,
          `coins ${playStart.prefs[COINS]}`);

    // The first knife is ready 1.5 s in; three throws break the first face and clear the stage.
    const wallStart = Date.now();
    const framesStart = playStart.frames;
    for (let i = 0; i < 3; ++i) { await throwKnife(page); await playFor(page, 0.6); }
    const playShot = await shot(page, 'online-play');
    check('the play screen shows a drawn frame', playShot > 20_000, `${playShot} bytes of PNG`);
    await playFor(page, 2.0);
    const afterThrows = await stateOf(page);
    report.framesPerSecond = Math.round((afterThrows.frames - framesStart) / ((Date.now() - wallStart) / 1000));
    check('thrown knives strike the face and clear the first stage', afterThrows.stage >= 2, `stage ${afterThrows.stage}`);
    await checkWholeScreen(page);

    // Rapid throws until a knife strikes a knife and the result screen shows. The continue offer
    // (from stage 5 on) is left to run out untouched. The gaps between throws are uneven: taps in a
    // steady rhythm can fall in step with a boss's pulse and swing outside its mark for ever.
    const deadline = Date.now() + 300_000;
    const throwGaps = [0.12, 0.31, 0.18, 0.43, 0.22, 0.37, 0.15, 0.27, 0.49, 0.2];
    let state = afterThrows;
    for (let i = 0; !shown(state, 'ResultView') && Date.now() < deadline; ++i) {
      if (shown(state, 'ContinuePopup')) {
        await playFor(page, 1.0);
      } else {
        await throwKnife(page);
        await playFor(page, throwGaps[i % throwGaps.length]);
      }
      state = await stateOf(page);
    }
    must('the run ends on the result screen', shown(state, 'ResultView'), `stage ${state.stage}`);
    await sleep(1500);
    state = await stateOf(page);
    await shot(page, 'online-result');
    const kept = {coins: state.prefs[COINS], best: state.prefs[BEST]};
    report.run = {stage: state.stage, ...kept};
    check('the best stage is stored at the end of the run', kept.best >= 2 && kept.best === state.stage,
          `best ${kept.best}, stage ${state.stage}`);
    check('coins never drop during play', kept.coins >= STARTING_COINS, `coins ${kept.coins}`);
    const buzzes = await page.evaluate(() => window.vibrations);
    check('the phone vibrates when a knife strikes a knife', buzzes >= 1, `${buzzes} vibrations`);
    const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check('sound plays once the player has tapped', audio === 'running', `audio ${audio}`);

    // Share: this browser has no share sheet, so the line goes to the clipboard and the toast says so.
    const hasShareSheet = await page.evaluate(() => !!navigator.share);
    await tapObject(page, pathNamed(state, 'ShareButton'));
    await playFor(page, 0.5);
    const afterShare = await stateOf(page);
    const toast = Object.entries(afterShare.texts).find(([p]) => p.endsWith('Toast/Message'));
    const line = `I reached stage ${state.stage} in Ringblade!`;
    if (hasShareSheet) {
      check('share opens the share sheet', !toast, toast ? toast[1] : '');
    } else {
      const clipboard = await page.evaluate(() => navigator.clipboard.readText());
      check('share copies the stage reached to the clipboard and says so',
            clipboard === line && toast && toast[1] === 'Copied to the clipboard: ' + line,
            `clipboard "${clipboard}", toast "${toast && toast[1]}"`);
    }
    await shot(page, 'online-share');

    // A hidden tab is the game in the background: its sound stops, and comes back with the tab.
    const hiddenAudio = await page.evaluate(async () => {
      const context = Module.SDL2.audioContext;
      const setHidden = (hidden) => {
        Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      };
      const settle = () => new Promise((r) => setTimeout(r, 300));
      setHidden(true);
      await settle();
      const hidden = context.state;
      setHidden(false);
      await settle();
      return {hidden, shown: context.state};
    });
    check('sound pauses while the tab is hidden', hiddenAudio.hidden === 'suspended' && hiddenAudio.shown === 'running',
          JSON.stringify(hiddenAudio));

    // A reload keeps everything.
    await page.reload();
    must('after a reload the game starts again', (await firstFrame(page)).at);
    let again = await stateOf(page);
    // Escape and the phone's back gesture are the back key: on the home screen they open the quit popup.
    for (let until = Date.now() + 60_000; again.scene !== 'HomeScene' && Date.now() < until; await sleep(250))
      again = await stateOf(page);
    await playFor(page, 1.0);
    await page.keyboard.press('Escape');
    await playFor(page, 0.3);
    const afterEscape = shown(await stateOf(page), 'QuitGamePopup');
    await page.evaluate(() => history.back());
    await playFor(page, 0.3);
    const afterGesture = shown(await stateOf(page), 'QuitGamePopup');
    check('Escape opens the quit popup and the back gesture closes it', afterEscape && !afterGesture,
          `after Escape ${afterEscape}, after back ${afterGesture}`);
    check('a reload keeps the coins and the best stage',
          again.prefs[COINS] === kept.coins && again.prefs[BEST] === kept.best,
          `coins ${again.prefs[COINS]}, best ${again.prefs[BEST]}`);

    // So does closing the tab.
    await page.close();
    page = await context.newPage();
    watch(page, 'new tab');
    await page.goto(url);
    must('a new tab starts the game', (await firstFrame(page)).at);
    again = await stateOf(page);
    check('a closed tab keeps the coins and the best stage',
          again.prefs[COINS] === kept.coins && again.prefs[BEST] === kept.best,
          `coins ${again.prefs[COINS]}, best ${again.prefs[BEST]}`);
    const controlled = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return !!navigator.serviceWorker.controller;
    });
    must('the offline worker controls the page', controlled);

    // Offline: the server is gone, and so is the region service; the game still loads and plays.
    await regionService(false);
    await server.stop();
    // The browser knows it is offline (navigator.onLine is false): the game asks nothing.
    await context.setOffline(true);
    expectOffline = true;
    await page.reload();
    const offline = await firstFrame(page);
    must('with the server stopped the game starts', offline.at && !offline.failed, offline.failed || '');
    report.offlineFirstInteractiveFrameMs = Math.round(offline.at);
    const offlinePlay = await intoPlay(page, 'offline', null);
    await waitGameTime(page, offlinePlay.sceneStartedAt + 2.0);
    for (let i = 0; i < 3; ++i) { await throwKnife(page); await playFor(page, 0.6); }
    await playFor(page, 2.0);
    const offlineState = await stateOf(page);
    await shot(page, 'offline-play');
    check('offline, thrown knives clear the first stage', offlineState.stage >= 2, `stage ${offlineState.stage}`);
    check('offline, the region check asks nothing and play goes on',
          offlineState.log.some((l) => l.startsWith('Region check failed: not requested: the browser is offline')),
          offlineState.log.filter((l) => l.startsWith('Region')).join('; '));
    await context.setOffline(false);
    await regionService(true);
    expectOffline = false;

    // A new build on the server replaces the kept one on the next visit.
    const next = fs.mkdtempSync(path.join(out, 'next-build-'));
    fs.cpSync(site, next, {recursive: true});
    const marker = '<meta name="ringblade-build" content="next">';
    fs.writeFileSync(path.join(next, 'index.html'),
                     fs.readFileSync(path.join(next, 'index.html'), 'utf8').replace('<head>', '<head>\n' + marker));
    fs.writeFileSync(path.join(next, 'sw.js'),
                     fs.readFileSync(path.join(next, 'sw.js'), 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = 'next-$1'"));
    server = await startServer(next, server.port);
    await page.reload();
    await firstFrame(page);
    let cached = [];
    for (const until = Date.now() + 30_000; Date.now() < until; await sleep(250)) {
      cached = await page.evaluate(() => caches.keys());
      if (cached.length === 1 && cached[0].startsWith('ringblade-next-')) break;
    }
    check('the new build is kept in place of the old one',
          cached.length === 1 && cached[0].startsWith('ringblade-next-'), JSON.stringify(cached));
    await page.reload();
    await firstFrame(page);
    const fresh = await page.evaluate(async () => ({
      marker: !!document.querySelector('meta[name="ringblade-build"]'),
      caches: await caches.keys(),
      head: document.head.innerHTML.slice(0, 120),
    }));
    check('the next visit plays the new build', fresh.marker, fresh.marker ? '' : JSON.stringify(fresh));
    await server.stop();
    fs.rmSync(next, {recursive: true, force: true});

    check('no exception in the console, no failed load', problems.length === 0, problems.slice(0, 5).join(' | '));
    await context.close();
    await measureFrameRates(browser, report);
    check('no exception in the console, no failed load at 390x844 @3', problems.length === 0, problems.slice(0, 5).join(' | '));
  } catch (e) {
    if (!(e instanceof Stop)) check('the test ran to its end', false, e.stack || String(e));
    if (problems.length) console.log('problems seen:\n  ' + problems.join('\n  '));
    await server.stop().catch(() => {});
  }
  try {
    report.twoTabsSeconds = await twoTabs(browser);
  } finally {
    await browser.close();
  }

  report.gzipBytes = gzipSizes();
  report.gzipTotalBytes = Object.values(report.gzipBytes).reduce((a, b) => a + b, 0);
  fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2) + '\n');
  console.log(`web: download ${(report.gzipTotalBytes / 1048576).toFixed(2)} MiB gzip; first interactive frame ` +
              `${report.firstInteractiveFrameMs} ms online, ${report.offlineFirstInteractiveFrameMs} ms offline ` +
              `(localhost), ${report.framesPerSecond} frames a second; screenshots in ${out}`);
  exitWithSummary('web');
}

runMain(main);
