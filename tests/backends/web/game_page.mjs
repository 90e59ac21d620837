// Plays the browser build in a headless browser (Chromium unless a test
// names another engine, see engines.mjs) and reads back what it shows: the
// canvas at each wait, the sounds it starts and ends, the timers it asks
// for, and how the program ended. Every helper here that takes a page uses
// only the engine-neutral calls of engines.mjs, unless it says otherwise.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

import { after, before } from "node:test";

import pngjs from "pngjs";

import { engineOfRun, launchEngine, soundServerOfRun } from "./engines.mjs";
import { filesOfPackage } from "../../../src/backends/web/pack_data.mjs";

export const kWidth = 640;
export const kHeight = 480;

const kTop = new URL("../../../", import.meta.url).pathname;
export const kBuild = process.env.TAVLO_BUILD_DIR || join(kTop, "build");
export const kSite = join(kBuild, "web");

// Serves the built page on a free port of 127.0.0.1.
export async function startServer(site = kSite) {
    const server = spawn(process.execPath, [join(kTop, "tools/serve-web.mjs"), site, "0"], {
        stdio: ["ignore", "pipe", "inherit"],
    });
    const lines = createInterface({ input: server.stdout });
    const address = await new Promise((resolve, reject) => {
        lines.once("line", resolve);
        server.once("exit", (code) => reject(new Error(`the page server ended with status ${code}`)));
    });
    // stop() resolves once the server has gone and its port is closed.
    const exited = new Promise((resolve) => server.once("exit", resolve));
    return { address, stop: () => { server.kill(); return exited; } };
}

// Chromium keeps its crash reports, settings and caches under HOME and the
// XDG folders, which the tests' own must never be: it gets folders of its
// own, removed once it has gone.
export async function launchBrowser() {
    return launchEngine("chromium");
}

// A page server and a browser for the tests of one file, started before
// them and stopped after: the run's engine (TAVLO_ENGINE, Chromium unless
// set; engines.mjs), with a PulseAudio sound server of its own where
// TAVLO_SOUND_SERVER asks for one.
export function useBrowser(engine = engineOfRun(), { soundServer = soundServerOfRun() } = {}) {
    const session = {};
    before(async () => {
        session.server = await startServer();
        session.browser = await launchEngine(engine, { soundServer });
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.stop();
    });
    return session;
}

// Runs before the page's own scripts: records the canvas at every wait, the
// Web Audio sources started and ended, the page's end, and every timer and
// animation frame asked for.
export function observe() {
    const record = { waits: [], sounds: [], timers: 0, ended: null, console: [], taps: [], keys: [] };
    window.__tavlo = record;
    // The page's audio, kept apart from the record (which is read back as
    // plain data).
    const OriginalAudioContext = window.AudioContext;
    window.AudioContext = class extends OriginalAudioContext {
        constructor(...args) {
            super(...args);
            window.__tavloAudio = this;
        }
    };
    for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
        const original = window[name].bind(window);
        window[name] = (...args) => {
            record.timers += 1;
            return original(...args);
        };
    }
    // Each source's record; its end is marked as the end event reaches the
    // page's own listener, before that listener acts on it.
    const sources = new WeakMap();
    const soundOf = (source) => {
        if (!sources.has(source)) sources.set(source, { duration: 0, started: null, ended: null });
        return sources.get(source);
    };
    // A test that must act while a sound plays holds the sounds' ends back
    // (hold = true) and lets one sound end each time it has acted
    // (release()), be it already over or still to end; the page waits for an
    // end no longer than the sound's length and a margin.
    const held = [];
    let endsLetGo = 0;
    const letEndsGo = () => {
        while (endsLetGo > 0 && held.length > 0) {
            endsLetGo -= 1;
            held.shift()();
        }
    };
    window.__tavloSoundEnds = {
        hold: false,
        release() {
            endsLetGo += 1;
            letEndsGo();
        },
    };
    const { addEventListener, start } = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.addEventListener = function (type, listener, ...rest) {
        if (type !== "ended") return addEventListener.call(this, type, listener, ...rest);
        const sound = soundOf(this);
        return addEventListener.call(this, type, function (event) {
            const end = () => {
                sound.ended ??= performance.now();
                return listener.call(this, event);
            };
            if (!window.__tavloSoundEnds.hold) return end();
            held.push(end);
            return letEndsGo();
        }, ...rest);
    };
    AudioBufferSourceNode.prototype.start = function (...args) {
        const sound = soundOf(this);
        sound.duration = this.buffer ? this.buffer.duration : 0;
        sound.started = performance.now();
        sound.audioState = this.context.state;
        record.sounds.push(sound);
        return start.apply(this, args);
    };
    window.addEventListener("tavlo-wait", (event) => {
        const canvas = event.detail.canvas;
        const pixels = canvas.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height).data;
        let binary = "";
        for (let i = 0; i < pixels.length; i += 0x8000) {
            binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
        }
        record.waits.push({ kind: event.detail.kind, at: performance.now(), rgba: btoa(binary),
                            width: canvas.width, height: canvas.height });
    });
    // Each click (a tap or the mouse) with the kind of wait it came at.
    window.addEventListener("click", () => {
        record.taps.push(record.waits.length > 0 ? record.waits[record.waits.length - 1].kind : null);
    }, true);
    window.addEventListener("tavlo-key", (event) => record.keys.push(event.detail.code));
    window.addEventListener("tavlo-again", () => {
        record.ended = null;
    });
    window.addEventListener("tavlo-end", (event) => {
        record.ended = { code: event.detail.code, at: performance.now(),
                         status: document.getElementById("status").textContent };
    });
}

// A page of the game; options are the browser context's (a device's
// viewport, touch, pixel ratio; in Firefox a viewport and a pixel ratio, in
// WebKitGTK a viewport alone).
export async function openGame(browser, address, query = "", options = {}) {
    const opened = await newGamePage(browser, options);
    await loadGame(opened.page, address, query);
    return opened;
}

// A page that records what the game does (observe) and its console lines,
// with no game loaded yet.
export async function newGamePage(browser, options = {}) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 1024 }, ...options });
    const messages = [];
    page.on("console", (message) => messages.push(message.text()));
    await page.addInitScript(observe);
    return { page, messages };
}

// Loads the game into a page of newGamePage's, until its first wait, with
// the page's controls set up (just after the first frame).
export async function loadGame(page, address, query = "") {
    await page.goto(address + query);
    await waitForKeyWait(page);
    await page.waitForFunction(() => window.TavloPage.controlsSetUp, null, { polling: 10 });
}

// Waits until the program is waiting for a key (or for the end).
export async function waitForKeyWait(page) {
    await page.waitForFunction(() => window.__tavlo.ended !== null ||
                               (window.TavloPage && window.TavloPage.awaitingKey()), null, { polling: 10 });
}

// The names Playwright presses for the game's key codes.
function keyName(code) {
    if (code === 13) return "Enter";
    if (code === 8) return "Backspace";
    if (code === 27) return "Escape";
    if (code === 32) return "Space";
    return String.fromCharCode(code);
}

// Types each key of the script once the program waits for it, as a child
// would after seeing the screen.
export async function typeKeys(page, keys) {
    for (const code of keys) {
        await waitForKeyWait(page);
        if (await page.evaluate(() => window.__tavlo.ended !== null)) break;
        await page.keyboard.press(keyName(code));
    }
}

// The on-screen pad's key for each code a child can tap, by the name a
// screen reader gives it; a space is a tap on the canvas.
const kPadNames = { 13: "Enter", 8: "Backspace", 27: "Esc", 46: "Decimal" };

export async function tap(page, code) {
    if (code === 32) return page.tap("#screen");
    const name = kPadNames[code] ?? String.fromCharCode(code);
    if (!/^([0-9]|Enter|Backspace|Esc|Decimal)$/.test(name)) throw new Error(`no pad key types ${code}`);
    return page.getByRole("button", { name, exact: true }).tap();
}

// Clicks the pad's key for a code with the mouse (the space: the canvas),
// in any engine; the pad is shown first where it is hidden.
export async function click(page, code) {
    if (code === 32) return page.click("#screen");
    const name = kPadNames[code] ?? String.fromCharCode(code);
    if (!/^([0-9]|Enter|Backspace|Esc|Decimal)$/.test(name)) throw new Error(`no pad key types ${code}`);
    const shown = await page.evaluate(() => !document.getElementById("pad").hidden);
    if (!shown) await page.click("#pad-toggle");
    return page.click(`#pad [data-key="${name}"]`);
}

export async function untilEnded(page) {
    await page.waitForFunction(() => window.__tavlo.ended !== null, null, { polling: 20 });
    return page.evaluate(() => window.__tavlo.ended);
}

export async function readRecord(page) {
    return page.evaluate(() => window.__tavlo);
}

export function keyCodes(text) {
    return [...text].map((c) => (c === "\n" ? 13 : c === "\b" ? 8 : c.charCodeAt(0)));
}

// The headless runner's shots of the same keys and time, as RGBA bytes, in
// the language given (English by default, whatever the tests' environment).
export function headlessShots(keys, time, language = "en") {
    const folder = mkdtempSync(join(tmpdir(), "tavlo-web-"));
    try {
        const keyFile = join(folder, "keys");
        writeFileSync(keyFile, Buffer.from(keys));
        const shots = join(folder, "shots");
        spawnSync("mkdir", [shots]);
        const run = spawnSync(join(kBuild, "bin/tavlo-penka-headless"),
                              ["--keys", keyFile, "--time", String(time), "--shots", shots, "--lang", language,
                               "--no-record"],
                              { cwd: join(kBuild, "data"), encoding: "utf8" });
        const images = readdirSync(shots).sort().map((name) => {
            const png = pngjs.PNG.sync.read(readFileSync(join(shots, name)));
            return { width: png.width, height: png.height, rgba: png.data };
        });
        return { status: run.status, images };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The waits at which the page showed a screen: all but a command's start,
// at which the headless runner takes no shot.
export function shownWaits(record) {
    return record.waits.filter((wait) => wait.kind !== "command");
}

// The screens shown are `count` (as many as the shots unless told), each
// equal to the headless runner's shot in turn.
export function assertShowsShots(shown, images, { count = images.length, what = "one canvas per headless shot" } = {}) {
    assert.equal(shown.length, count, what);
    shown.forEach((wait, i) => {
        assert.equal(differingPixels(wait, images[i]), 0, `wait ${i + 1} (${wait.kind})`);
    });
}

// How many pixels of a canvas read-back differ from a headless shot.
export function differingPixels(wait, shot) {
    const canvas = Buffer.from(wait.rgba, "base64");
    if (wait.width !== shot.width || wait.height !== shot.height) return Infinity;
    let differing = 0;
    for (let i = 0; i < canvas.length; i += 4) {
        if (canvas[i] !== shot.rgba[i] || canvas[i + 1] !== shot.rgba[i + 1] || canvas[i + 2] !== shot.rgba[i + 2]) {
            differing += 1;
        }
    }
    return differing;
}

const kMakePage = join(kTop, "src/backends/web/make_page.mjs");
const kPageFolder = join(kTop, "src/backends/web/page");

// A copy of the built site (without its one-file build) in which one
// picture of the data is damaged, its blocks' sizes zeroed, and the page
// written again for those bytes, so that the page's own checks pass and the
// game meets the damage as it draws the picture. Removed by remove().
export function siteWithDamagedPicture(picture) {
    const folder = mkdtempSync(join(tmpdir(), "tavlo-site-"));
    const site = join(folder, "site");
    cpSync(kSite, site, { recursive: true, filter: (source) => !source.endsWith("tavlo-penka.html") });
    const data = readFileSync(join(site, "tavlo-penka.data"));
    const place = filesOfPackage(data).find((file) => file.name === picture);
    if (!place) throw new Error(`${picture}: not in the data`);
    const kHeaderSize = 27;
    data.fill(0, place.start + kHeaderSize, place.end);
    writeFileSync(join(site, "tavlo-penka.data"), data);
    const others = readdirSync(site).filter((name) => name.endsWith(".png"));
    const written = spawnSync(process.execPath, [kMakePage, "--generated", join(kBuild, "src/platform/generated"), "site",
                                                 kPageFolder, site, "tavlo-penka.js", "tavlo-penka.wasm",
                                                 "tavlo-penka.data", ...others], { encoding: "utf8" });
    if (written.status !== 0) throw new Error(`make_page.mjs: ${written.stderr}`);
    return { site, remove: () => rmSync(folder, { recursive: true, force: true }) };
}
