// The page's start against the least page that could show its title, side
// by side in one run, in headless Chromium: the least page fetches the same
// script, WebAssembly and data bytes from the same server (the game's own,
// tools/serve-web.mjs, with its codings), compiles the same WebAssembly as
// it streams in, and paints a 640 x 480 canvas. Each is timed from the
// navigation to its first frame handed to the canvas: for the game, its
// title's first wait (the title drawn); for the least page, its canvas
// filled. Each round loads both, in new browser contexts (nothing cached),
// the order flipped every other round, and gives one ratio: on 127.0.0.1,
// and with the CPU slowed 4x (Emulation.setCPUThrottlingRate). Prints
// medians with their minimum and maximum; asserts nothing.
//
// With --profile FOLDER, it also writes a CPU profile (the DevTools
// protocol's Profiler) and a trace (Tracing, with V8's and the renderer's
// categories) of one start of the game at 4x, and prints where the time
// went until the title's first wait (what comes after it, the sounds made
// while the title waits, is left out): the renderer main thread's tasks in
// their order, with what each did, the trace's main-thread work by kind
// (each event's own time, without the events inside it), and the
// profile's functions by their own time, the WebAssembly's by their names
// (the link's symbol map) and the page's scripts and the game's script by
// their source lines (the site's source maps). The profiler makes script
// slower by about half again: read its figures as shares.
//   node bench/web/startup_bench.mjs [--profile FOLDER [--symbols FILE]]
//   (after sh tools/web --build-only; FILE defaults to the web build's
//   tavlo-penka.js.symbols)
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import * as game from "../../tests/backends/web/game_page.mjs";

const kRounds = Number(process.env.TAVLO_WEB_BENCH_ROUNDS || 15);
const kTime = 1735689600;

// The least page: every byte the game's start needs, the WebAssembly
// compiled, a frame painted.
const kLeastPage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>least page</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"></canvas>
<script id="build" type="application/json">"@ID@"</script>
<script>
"use strict";
const build = JSON.parse(document.getElementById("build").textContent);
const bytesOf = (name) => fetch(name + "?v=" + build).then((response) => response.arrayBuffer());
Promise.all([bytesOf("tavlo-penka.js"), WebAssembly.compileStreaming(fetch("tavlo-penka.wasm?v=" + build)),
             bytesOf("tavlo-penka.data")]).then(() => {
    const context = document.getElementById("screen").getContext("2d");
    const frame = context.createImageData(640, 480);
    new Uint32Array(frame.data.buffer).fill(0xffaa0000);
    context.putImageData(frame, 0, 0);
    console.debug("tavlo-first-frame " + performance.now());
});
</script>
</body></html>
`;

function summary(values, unit, digits = 0) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return `${median.toFixed(digits)} ${unit} (${sorted[0].toFixed(digits)}-${sorted.at(-1).toFixed(digits)}, n=${sorted.length})`;
}

// The first frame's time comes as a console message, which (unlike
// waiting for a function) puts no script of the driver's into the page
// while it starts.
// The trace's own mark of the same moment (console.timeStamp) cuts the
// profile and the trace there.
function marks() {
    window.addEventListener("tavlo-wait", () => {
        console.timeStamp("tavlo-first-frame");
        console.debug("tavlo-first-frame " + performance.now());
    }, { once: true });
}

async function untilFirstFrame(page, url) {
    const message = page.waitForEvent("console", { predicate: (line) => line.text().startsWith("tavlo-first-frame ") });
    await page.goto(url);
    return Number((await message).text().split(" ")[1]);
}

// The site with the least page beside the game's, so that both come from
// one server with the same files (and the same build id in their addresses).
function siteWithLeastPage() {
    const folder = mkdtempSync(join(tmpdir(), "tavlo-startup-"));
    for (const name of readdirSync(game.kSite)) copyFileSync(join(game.kSite, name), join(folder, name));
    const page = readFileSync(join(game.kSite, "index.html"), "utf8");
    const id = /tavlo-penka\.js\?v=([0-9a-f]+)/.exec(page)?.[1] ?? JSON.parse(
        /<script id="tavlo-build" type="application\/json">(.*?)<\/script>/s.exec(page)[1]).id;
    writeFileSync(join(folder, "least.html"), kLeastPage.replace("@ID@", id));
    return folder;
}

async function firstFrame(browser, address, cpu) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const devtools = await context.newCDPSession(page);
    if (cpu) await devtools.send("Emulation.setCPUThrottlingRate", { rate: cpu });
    await page.addInitScript(marks);
    const at = await untilFirstFrame(page, address);
    await context.close();
    return at;
}

async function sideBySide(browser, address, cpu) {
    const figures = { game: [], least: [], ratios: [] };
    for (let round = 0; round < kRounds; ++round) {
        const order = round % 2 === 0 ? ["game", "least"] : ["least", "game"];
        const times = {};
        for (const which of order) {
            const url = which === "game" ? `${address}?time=${kTime}` : `${address}least.html`;
            times[which] = await firstFrame(browser, url, cpu);
        }
        figures.game.push(times.game);
        figures.least.push(times.least);
        figures.ratios.push(times.game / times.least);
    }
    return figures;
}

// Source maps: one script's generated (line, column) to its source's file
// and line. Each segment of a map's "mappings" is base64 VLQ numbers, the
// source's fields relative to the segment before.
const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

function decodeSegment(text) {
    const values = [];
    let value = 0;
    let shift = 0;
    for (const character of text) {
        const digit = kBase64.indexOf(character);
        value += (digit & 31) << shift;
        if (digit & 32) {
            shift += 5;
            continue;
        }
        values.push(value & 1 ? -(value >>> 1) : value >>> 1);
        value = 0;
        shift = 0;
    }
    return values;
}

function sourceMap(file) {
    const map = JSON.parse(readFileSync(file, "utf8"));
    const lines = [];
    let source = 0;
    let sourceLine = 0;
    for (const line of map.mappings.split(";")) {
        const segments = [];
        let column = 0;
        for (const segment of line.split(",").filter(Boolean)) {
            const values = decodeSegment(segment);
            column += values[0];
            if (values.length < 4) continue;
            source += values[1];
            sourceLine += values[2];
            segments.push({ column, source: map.sources[source].replace(/^.*\//, ""), line: sourceLine + 1 });
        }
        lines.push(segments);
    }
    return (line, column) => {
        let found = null;
        for (const segment of lines[line] ?? []) {
            if (segment.column > column) break;
            found = segment;
        }
        return found && `${found.source}:${found.line}`;
    };
}

// Names for the profile's call frames: the WebAssembly's functions by the
// symbol map, the page's scripts (written into index.html, each followed by
// its map's comment) and the game's script by their source maps.
function frameNamer(site, symbolsFile) {
    const symbols = new Map();
    if (symbolsFile && existsSync(symbolsFile)) {
        for (const line of readFileSync(symbolsFile, "utf8").split("\n")) {
            const colon = line.indexOf(":");
            if (colon < 0) continue;
            symbols.set(line.slice(0, colon), line.slice(colon + 1).replace(
                /\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16))));
        }
    }
    const inPage = new Map();
    readFileSync(join(site, "index.html"), "utf8").split("\n").forEach((text, line) => {
        const map = /sourceMappingURL=(\S+)<\/script>/.exec(text)?.[1];
        if (map && existsSync(join(site, map))) inPage.set(line - 1, sourceMap(join(site, map)));
    });
    const glueMap = join(site, "tavlo-penka.js.map");
    const glue = existsSync(glueMap) ? sourceMap(glueMap) : null;
    return ({ functionName, url, lineNumber, columnNumber }) => {
        const wasm = /^wasm-function\[(\d+)\]/.exec(functionName);
        if (wasm) return `wasm ${symbols.get(wasm[1]) ?? functionName}`.slice(0, 100);
        const script = url.replace(/^.*\//, "").replace(/\?.*$/, "") || (url ? "index.html" : "");
        const name = functionName || (script ? "(anonymous)" : "");
        const place = script === "index.html" && inPage.has(lineNumber) ? inPage.get(lineNumber)(0, columnNumber)
            : script === "tavlo-penka.js" && glue ? glue(lineNumber, columnNumber) : null;
        return `${name} ${place ?? (script ? `${script}:${lineNumber + 1}` : "")}`.trim();
    };
}

function mainThreadOf(events, stamp) {
    return events.filter((event) => event.ph === "X" && event.pid === stamp.pid && event.tid === stamp.tid &&
                         event.ts <= stamp.ts).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
}

// The main thread's tasks until the cut, in their order, each with its
// longest events inside, in milliseconds from the navigation.
function taskBreakdown(main, start, cut) {
    const lines = [];
    let end = 0;
    const plumbing = /^(RunTask|ThreadControllerImpl::RunTask|RunMicrotasks|v8\.callFunction|FunctionCall|EventDispatch|AsyncTask Run)$/;
    for (const task of main) {
        if (task.ts < end) continue;
        end = task.ts + (task.dur ?? 0);
        if ((task.dur ?? 0) < 500 || task.ts < start) continue;
        const inside = main.filter((event) => event !== task && event.ts >= task.ts && event.ts + event.dur <= end &&
                                   event.dur >= 500 && !plumbing.test(event.name))
            .slice(0, 5).map((event) => `${event.name} ${(event.dur / 1000).toFixed(1)}`);
        const length = (Math.min(end, cut) - task.ts) / 1000;
        lines.push(`${((task.ts - start) / 1000).toFixed(1).padStart(7)} +${length.toFixed(1).padStart(5)}  ${inside.join(", ")}`);
    }
    return lines;
}

// Each event's own time (its span less the events directly inside it), cut
// at the first frame, summed by name.
function ownTimes(main, cut) {
    const totals = new Map();
    const open = [];
    const spans = [];
    for (const event of main) {
        const end = Math.min(event.ts + (event.dur ?? 0), cut);
        while (open.length > 0 && open.at(-1).end <= event.ts) open.pop();
        const span = { name: event.name, end, own: end - event.ts };
        if (open.length > 0) open.at(-1).own -= end - event.ts;
        open.push(span);
        spans.push(span);
    }
    for (const span of spans) totals.set(span.name, (totals.get(span.name) ?? 0) + span.own / 1000);
    return [...totals].sort((a, b) => b[1] - a[1]).slice(0, 25);
}

// The profile's functions by their own time until the cut.
function profileBreakdown(profile, cut, name) {
    const selfTime = new Map();
    const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
    let at = profile.startTime;
    for (let i = 0; i < profile.samples.length; ++i) {
        at += profile.timeDeltas[i];
        if (at > cut) break;
        const key = name(nodes.get(profile.samples[i]).callFrame);
        selfTime.set(key, (selfTime.get(key) ?? 0) + (profile.timeDeltas[i + 1] ?? 0) / 1000);
    }
    return [...selfTime].sort((a, b) => b[1] - a[1]).slice(0, 40);
}

async function profileStart(browser, address, folder, name) {
    mkdirSync(folder, { recursive: true });
    const context = await browser.newContext();
    const page = await context.newPage();
    const devtools = await context.newCDPSession(page);
    await devtools.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await page.addInitScript(marks);
    await devtools.send("Profiler.enable");
    await devtools.send("Profiler.setSamplingInterval", { interval: 100 });
    await devtools.send("Profiler.start");
    await browser.startTracing(page, {
        path: join(folder, "startup-trace.json"),
        categories: ["devtools.timeline", "v8", "v8.wasm", "v8.execute", "blink", "loading", "blink.user_timing",
                     "disabled-by-default-devtools.timeline", "disabled-by-default-v8.compile"],
    });
    const at = await untilFirstFrame(page, `${address}?time=${kTime}`);
    const trace = JSON.parse((await browser.stopTracing()).toString());
    const { profile } = await devtools.send("Profiler.stop");
    writeFileSync(join(folder, "startup.cpuprofile"), JSON.stringify(profile));
    await context.close();
    const events = trace.traceEvents ?? trace;
    const stamp = events.find((event) => event.name === "TimeStamp" && event.args?.data?.message === "tavlo-first-frame");
    const navigation = events.find((event) => event.name === "navigationStart" && event.pid === stamp.pid);
    const main = mainThreadOf(events, stamp);
    console.log(`profiled start at 4x: first frame at ${at.toFixed(0)} ms; ${folder}/startup-trace.json, startup.cpuprofile`);
    console.log("the renderer main thread's tasks until the first frame (ms from the navigation, +length, inside):");
    for (const line of taskBreakdown(main, navigation?.ts ?? main[0].ts, stamp.ts)) console.log(line);
    console.log("trace, the main thread's own time by event until the first frame (ms):");
    for (const [event, ms] of ownTimes(main, stamp.ts)) console.log(`  ${ms.toFixed(1).padStart(8)}  ${event}`);
    console.log("CPU profile, by function's own time until the first frame (ms):");
    for (const [frame, ms] of profileBreakdown(profile, stamp.ts, name)) console.log(`  ${ms.toFixed(1).padStart(8)}  ${frame}`);
}

const profileAt = process.argv.indexOf("--profile");
const folder = siteWithLeastPage();
const server = await game.startServer(folder);
const browser = await game.launchBrowser();
try {
    if (profileAt > 0) {
        const symbolsAt = process.argv.indexOf("--symbols");
        const symbols = symbolsAt > 0 ? process.argv[symbolsAt + 1]
            : join(game.kBuild, "web-build", "src", "backends", "web", "tavlo-penka.js.symbols");
        await profileStart(browser, server.address, process.argv[profileAt + 1], frameNamer(folder, symbols));
    }
    for (const [label, cpu] of [["127.0.0.1", null], ["CPU slowed 4x, 127.0.0.1", 4]]) {
        const { game: gameTimes, least, ratios } = await sideBySide(browser, server.address, cpu);
        console.log(`${label}: navigation to the first frame: the game ${summary(gameTimes, "ms")}, ` +
                    `the least page ${summary(least, "ms")}, game / least ${summary(ratios, "x", 2)}`);
    }
} finally {
    await browser.close();
    await server.stop();
    rmSync(folder, { recursive: true, force: true });
}
