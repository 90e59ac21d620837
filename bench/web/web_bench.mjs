// The browser build's figures, in headless Chromium on 127.0.0.1: page load
// to the title drawn, the bytes sent, key press to the changed canvas, and
// the CPU of the browser while the title waits. Prints medians with their
// minimum and maximum. Run by tools/bench, or: node bench/web/web_bench.mjs
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { gzipSync } from "node:zlib";

import * as game from "../../tests/backends/web/game_page.mjs";

const kRounds = Number(process.env.TAVLO_WEB_BENCH_ROUNDS || 15);
const kIdleSeconds = 10;

function summary(values, unit, digits = 1) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return `${median.toFixed(digits)} ${unit} (${sorted[0].toFixed(digits)}-${sorted.at(-1).toFixed(digits)}, n=${sorted.length})`;
}

// Ticks of CPU (user and system) of each Chromium process started by this
// one, by kind: "renderer" runs the page, "browser" the rest of Chromium.
function chromiumTicks() {
    const ticks = { renderer: 0, browser: 0 };
    for (const name of readdirSync("/proc")) {
        if (!/^[0-9]+$/.test(name)) continue;
        try {
            const command = readFileSync(`/proc/${name}/cmdline`, "utf8").split("\0");
            if (!command[0].includes("chrom")) continue;
            const stat = readFileSync(`/proc/${name}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            const kind = command.includes("--type=renderer") ? "renderer" : "browser";
            ticks[kind] += Number(fields[11]) + Number(fields[12]);
        } catch {
            // The process ended meanwhile.
        }
    }
    return ticks;
}

function pageBytes() {
    let raw = 0;
    let gzip = 0;
    const rows = [];
    for (const name of readdirSync(game.kSite).sort()) {
        const file = join(game.kSite, name);
        if (!statSync(file).isFile()) continue;
        const bytes = readFileSync(file);
        const packed = gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gzip += packed;
        rows.push(`  ${name}: ${bytes.length} raw, ${packed} gzip`);
    }
    return { raw, gzip, rows };
}

// Time from each key's keydown to the canvas drawn for it, both in the page.
function observeKeys() {
    window.__keyTimes = [];
    window.addEventListener("keydown", () => window.__keyTimes.push({ down: performance.now(), drawn: null }),
                            { capture: true });
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        const result = put.apply(this, args);
        const pending = window.__keyTimes.find((key) => key.drawn === null);
        if (pending) pending.drawn = performance.now();
        return result;
    };
}

const server = await game.startServer();
const browser = await game.launchBrowser();
try {
    const loads = [];
    for (let round = 0; round < kRounds; ++round) {
        const context = await browser.newContext();
        const page = await context.newPage();
        await page.addInitScript(() => {
            window.addEventListener("tavlo-wait", () => { window.__titleAt ??= performance.now(); });
        });
        await page.goto(server.address + "?time=1735689600");
        await page.waitForFunction(() => window.__titleAt !== undefined, null, { polling: 5 });
        loads.push(await page.evaluate(() => window.__titleAt));
        await context.close();
    }

    const { page } = await game.openGame(browser, server.address, "?time=1735689600");
    await page.evaluate(observeKeys);
    await game.typeKeys(page, game.keyCodes("T1"));
    const typed = [];
    for (let round = 0; round < kRounds; ++round) typed.push(round % 2 ? 8 : "5".charCodeAt(0));
    await game.typeKeys(page, typed);
    await game.waitForKeyWait(page);
    const keyTimes = (await page.evaluate(() => window.__keyTimes)).filter((key) => key.drawn !== null);
    const menuToQuestion = keyTimes[1].drawn - keyTimes[1].down;
    const echoes = keyTimes.slice(2).map((key) => key.drawn - key.down);
    await page.close();

    // Measured after the page has settled (the wasm compiled in the
    // background), over the title's wait for a key.
    const idle = await game.openGame(browser, server.address, "?time=1");
    await sleep(3000);
    const ticksPerSecond = 100;
    const before = chromiumTicks();
    await sleep(kIdleSeconds * 1000);
    const after = chromiumTicks();
    const share = (kind) => ((after[kind] - before[kind]) / ticksPerSecond / kIdleSeconds) * 100;
    const idleTimers = (await game.readRecord(idle.page)).timers;
    await idle.page.close();

    const bytes = pageBytes();
    console.log(`page load to the title drawn: ${summary(loads, "ms")}`);
    console.log(`bytes of the whole game: ${bytes.raw} raw, ${bytes.gzip} gzip`);
    for (const row of bytes.rows) console.log(row);
    console.log(`key press to the changed canvas, an answer's echo: ${summary(echoes, "ms", 2)}`);
    console.log(`key press to the changed canvas, menu to a drawn question: ${menuToQuestion.toFixed(2)} ms`);
    console.log(`CPU while the title waits ${kIdleSeconds} s: the page ${share("renderer").toFixed(2)} %, ` +
                `the rest of Chromium ${share("browser").toFixed(2)} % of a core; timers asked for: ${idleTimers}`);
} finally {
    await browser.close();
    server.stop();
}
