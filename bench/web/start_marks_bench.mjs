// The page's start in parts, for two or more builds side by side in one
// run: each site served by the project's own server, loaded in turn (the
// order flipped every other round) in new browser contexts, and timed from
// the navigation to DOMContentLoaded, the WebAssembly instantiated, the
// program's first frame put into the picture, the title's first wait, the
// first animation frame after it (the title on the screen), and the longest
// task of the start (the Long Tasks API). Prints each build's medians;
// asserts nothing.
//   node bench/web/start_marks_bench.mjs RATE ROUNDS SITE...
//   (RATE 1, or 4 for the CPU slowed 4x; each SITE a folder tools/web built)
import * as game from "../../tests/backends/web/game_page.mjs";

const [rate, rounds, ...sites] = process.argv.slice(2);
if (!rate || !rounds || sites.length === 0) {
    console.error("usage: node bench/web/start_marks_bench.mjs RATE ROUNDS SITE...");
    process.exit(2);
}

// Runs in the page before its scripts; each mark goes out as a console line,
// which puts no script of the driver's into the page while it starts.
function marks() {
    const mark = (what, at = performance.now()) => console.debug(`tavlo-mark ${what} ${at}`);
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = function (...args) {
        return instantiate.apply(this, args).then((result) => {
            mark("instantiated");
            return result;
        });
    };
    document.addEventListener("DOMContentLoaded", () => mark("domContentLoaded"));
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let puts = 0;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (puts++ === 0) mark("firstPut");
        return put.apply(this, args);
    };
    let longest = 0;
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
    }).observe({ type: "longtask", buffered: true });
    window.addEventListener("tavlo-wait", () => {
        mark("titleWait");
        requestAnimationFrame(() => {
            mark("titleFrame");
            // Long tasks are reported after they end.
            setTimeout(() => {
                mark("longestTask", longest);
                console.debug("tavlo-marks-done");
            }, 100);
        });
    }, { once: true });
}

async function marksOfOneStart(browser, address) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const devtools = await context.newCDPSession(page);
    if (Number(rate) > 1) await devtools.send("Emulation.setCPUThrottlingRate", { rate: Number(rate) });
    await page.addInitScript(marks);
    const found = {};
    const done = new Promise((resolve) => page.on("console", (line) => {
        const text = line.text();
        const [tag, name, value] = text.split(" ");
        if (tag === "tavlo-mark") found[name] = Number(value);
        if (text === "tavlo-marks-done") resolve();
    }));
    await page.goto(`${address}?time=1735689600`);
    await done;
    await context.close();
    return found;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const servers = await Promise.all(sites.map((site) => game.startServer(site)));
const browser = await game.launchBrowser();
try {
    const figures = sites.map(() => ({}));
    for (let round = 0; round < Number(rounds); ++round) {
        const order = sites.map((_, index) => index);
        if (round % 2 === 1) order.reverse();
        for (const index of order) {
            for (const [name, value] of Object.entries(await marksOfOneStart(browser, servers[index].address))) {
                (figures[index][name] ??= []).push(value);
            }
        }
    }
    console.log(`CPU rate ${rate}, ${rounds} rounds, medians in ms from the navigation:`);
    for (const [index, site] of sites.entries()) {
        const parts = Object.entries(figures[index]).map(([name, values]) => `${name} ${median(values).toFixed(1)}`);
        console.log(`  ${site}: ${parts.join(", ")}`);
    }
} finally {
    await browser.close();
    for (const server of servers) await server.stop();
}
