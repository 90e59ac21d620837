// How the browser build reaches a browser, measured in headless Chromium
// against the project's server (tools/serve-web.mjs) behind a proxy that
// counts the bytes it sends: page load to the title drawn on a throttled
// network (1.6 Mbit/s, 150 ms round trip) and with the CPU slowed 4x on
// 127.0.0.1, when the loading line first shows, the bytes of a first visit
// and of a second (with the service worker, and with it blocked, where only
// the HTTP cache helps), and the CPU of the whole browser over 30 s at a
// question after a sound against about:blank. Prints medians with their
// minimum and maximum; asserts nothing.
//   node bench/web/delivery_bench.mjs    (after sh tools/web --build-only)
import { readFileSync, readdirSync } from "node:fs";
import { createServer, connect } from "node:net";
import { setTimeout as sleep } from "node:timers/promises";

import * as game from "../../tests/backends/web/game_page.mjs";

const kRounds = Number(process.env.TAVLO_WEB_BENCH_ROUNDS || 7);
const kCpuRounds = Number(process.env.TAVLO_WEB_BENCH_CPU_ROUNDS || 3);
const kCpuSeconds = Number(process.env.TAVLO_WEB_BENCH_CPU_SECONDS || 30);
const kTime = 1735689600;
// 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip: DevTools' "Slow 4G".
const kThrottled = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

function summary(values, unit, digits = 0) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return `${median.toFixed(digits)} ${unit} (${sorted[0].toFixed(digits)}-${sorted.at(-1).toFixed(digits)}, n=${sorted.length})`;
}

// A TCP proxy in front of the page's server that counts what it sends back,
// and when (the machine's clock, in ms).
async function countingProxy(target) {
    const { hostname, port } = new URL(target);
    // Bodies sent: answers of 200 (the rest here are 304s and 404s).
    const counter = { bytes: 0, bodies: 0, sent: [] };
    const proxy = createServer((client) => {
        const upstream = connect(Number(port), hostname);
        client.pipe(upstream);
        upstream.on("data", (piece) => {
            counter.bytes += piece.length;
            counter.sent.push({ at: performance.timeOrigin + performance.now(), bytes: piece.length });
            counter.bodies += (piece.toString("latin1").match(/HTTP\/1\.1 200 /g) ?? []).length;
        });
        upstream.pipe(client);
        const close = () => { client.destroy(); upstream.destroy(); };
        client.on("error", close);
        upstream.on("error", close);
        client.on("close", close);
        upstream.on("close", close);
    });
    await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
    return { address: `http://127.0.0.1:${proxy.address().port}/`, counter, close: () => proxy.close() };
}

function marks() {
    window.addEventListener("tavlo-wait", () => { window.__titleAt ??= performance.now(); });
    new MutationObserver(() => {
        const line = document.getElementById("loading");
        if (line && line.textContent !== "") window.__loadingAt ??= performance.now();
    }).observe(document, { subtree: true, childList: true, characterData: true });
}

async function load(context, address, { network, cpu }) {
    const page = await context.newPage();
    const devtools = await context.newCDPSession(page);
    await devtools.send("Network.enable");
    if (network) await devtools.send("Network.emulateNetworkConditions", network);
    if (cpu) await devtools.send("Emulation.setCPUThrottlingRate", { rate: cpu });
    await page.addInitScript(marks);
    await page.goto(address + `?time=${kTime}`);
    await page.waitForFunction(() => window.__titleAt !== undefined, null, { polling: 5 });
    const times = await page.evaluate(() => ({ title: window.__titleAt, titleClock: performance.timeOrigin + window.__titleAt,
                                               loading: window.__loadingAt ?? null,
                                               firstPaint: performance.getEntriesByName("first-paint")[0]?.startTime ?? null }));
    return { page, devtools, times };
}

async function untilKeptOffline(page) {
    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
    });
}

// Ticks of CPU (user and system) of this run's browser and each process
// under it, by process id (other browsers on the machine left out).
function chromiumTicks(root) {
    const processes = new Map();
    for (const name of readdirSync("/proc")) {
        if (!/^[0-9]+$/.test(name)) continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            processes.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
        } catch {
            // The process ended meanwhile.
        }
    }
    const ticks = new Map();
    const under = (pid) => {
        for (let at = pid; at > 1; at = processes.get(at)?.parent ?? 0) if (at === root) return true;
        return false;
    };
    for (const [pid, process] of processes) if (under(pid)) ticks.set(pid, process.ticks);
    return ticks;
}

async function cpuOver(seconds) {
    const root = browserProcess.pid;
    const before = chromiumTicks(root);
    await sleep(seconds * 1000);
    let ticks = 0;
    for (const [process, now] of chromiumTicks(root)) ticks += now - (before.get(process) ?? 0);
    return ticks * 10; // ms of CPU at 100 ticks a second
}

const server = await game.startServer();
const proxy = await countingProxy(server.address);
const browser = await game.launchBrowser();
// The browser is a child of this process.
const browserProcess = {
    pid: readdirSync("/proc").filter((name) => /^[0-9]+$/.test(name)).map(Number).find((pid) => {
        try {
            const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
            return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === process.pid &&
                   readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("chrom");
        } catch {
            return false;
        }
    }),
};
try {
    const throttled = { loads: [], untilTitle: [], loading: [], paint: [], first: [], second: [], secondBodies: [],
                        cacheOnly: [], cacheOnlyBodies: [] };
    for (let round = 0; round < kRounds; ++round) {
        const context = await browser.newContext();
        proxy.counter.bytes = 0;
        proxy.counter.sent = [];
        const first = await load(context, proxy.address, { network: kThrottled });
        throttled.loads.push(first.times.title);
        // What was sent before the title was drawn: the page registers its
        // service worker then, whose downloads begin while this reads the
        // title's time.
        throttled.untilTitle.push(proxy.counter.sent.filter((piece) => piece.at <= first.times.titleClock)
            .reduce((sum, piece) => sum + piece.bytes, 0));
        if (first.times.loading !== null) throttled.loading.push(first.times.loading);
        if (first.times.firstPaint !== null) throttled.paint.push(first.times.firstPaint);
        await untilKeptOffline(first.page);
        await sleep(300);
        throttled.first.push(proxy.counter.bytes);
        await first.page.close();
        proxy.counter.bytes = 0;
        proxy.counter.bodies = 0;
        await load(context, proxy.address, { network: kThrottled });
        throttled.second.push(proxy.counter.bytes);
        throttled.secondBodies.push(proxy.counter.bodies);
        await context.close();

        // Where no service worker may run (plain http on a classroom's
        // network): the HTTP cache alone.
        const plain = await browser.newContext({ serviceWorkers: "block" });
        const visit = await load(plain, proxy.address, {});
        await visit.page.close();
        proxy.counter.bytes = 0;
        proxy.counter.bodies = 0;
        await load(plain, proxy.address, {});
        throttled.cacheOnly.push(proxy.counter.bytes);
        throttled.cacheOnlyBodies.push(proxy.counter.bodies);
        await plain.close();
    }

    const slowCpu = [];
    for (let round = 0; round < kRounds; ++round) {
        const context = await browser.newContext();
        const visit = await load(context, server.address, { cpu: 4 });
        slowCpu.push(visit.times.title);
        await context.close();
    }

    // The whole browser's CPU: about:blank, then a question after a right
    // answer's sound, in the same run.
    const blank = [];
    const question = [];
    for (let round = 0; round < kCpuRounds; ++round) {
        const empty = await browser.newPage();
        await empty.goto("about:blank");
        await sleep(2000);
        blank.push(await cpuOver(kCpuSeconds));
        await empty.close();

        const { page } = await game.openGame(browser, server.address, `?time=${kTime}`);
        // The first count-cents question at this time is 61 cents: a right answer.
        await game.typeKeys(page, game.keyCodes("T161\n"));
        await page.waitForFunction(() => window.__tavlo.sounds.length > 0 && window.__tavlo.sounds[0].ended !== null);
        await game.waitForKeyWait(page);
        await sleep(2000);
        question.push(await cpuOver(kCpuSeconds));
        await page.close();
    }

    console.log(`throttled (1.6 Mbit/s, 150 ms): page load to the title drawn: ${summary(throttled.loads, "ms")}`);
    console.log(`throttled: the loading line shown: ${summary(throttled.loading, "ms")}; first paint ${summary(throttled.paint, "ms")}`);
    console.log(`first visit, bytes over the wire until the title drawn: ${summary(throttled.untilTitle, "bytes")}`);
    console.log(`first visit, bytes over the wire (gzip, with headers and the service worker's): ${summary(throttled.first, "bytes")}`);
    console.log(`second visit with the service worker: ${summary(throttled.second, "bytes")}, bodies ${summary(throttled.secondBodies, "")}`);
    console.log(`second visit, HTTP cache only: ${summary(throttled.cacheOnly, "bytes")}, bodies ${summary(throttled.cacheOnlyBodies, "")}`);
    console.log(`CPU 4x slower, 127.0.0.1: page load to the title drawn: ${summary(slowCpu, "ms")}`);
    const ratios = question.map((q, i) => q / blank[i]);
    console.log(`whole browser's CPU over ${kCpuSeconds} s: about:blank ${summary(blank, "ms")}, ` +
                `a question after a sound ${summary(question, "ms")}, ratio ${summary(ratios, "x", 2)}`);
} finally {
    await browser.close();
    proxy.close();
    await server.stop();
}
