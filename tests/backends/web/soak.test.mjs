// Fifty games in a row in one page, by keys, with Play again between them:
// the page's JavaScript heap, the wasm memory and the top of the program's
// heap after the last game stay within 1 MB of their size after the first.
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

const kGames = 50;
const kMegabyte = 1024 * 1024;
// A short game: count cents, a wrong answer (no six coins make 7 cents),
// and Esc at the right amount's "press any key".
const kGame = game.keyCodes("T17\n\x1b");

async function playOneGame(page) {
    for (const code of kGame) {
        await page.waitForFunction(() => window.TavloPage.awaitingKey(), null, { polling: 5 });
        await page.keyboard.press(code === 13 ? "Enter" : code === 27 ? "Escape" : String.fromCharCode(code));
    }
    await page.waitForFunction(() => window.__ends.length > 0, null, { polling: 5 });
    return page.evaluate(() => window.__ends.shift());
}

async function sizes(page, devtools) {
    await devtools.send("HeapProfiler.collectGarbage");
    const heap = await devtools.send("Runtime.getHeapUsage");
    const wasm = await devtools.send("Runtime.evaluate", {
        expression: "[Module.HEAPU8.buffer.byteLength, Module._tavlo_heap_top()]", returnByValue: true,
    });
    const [memory, heapTop] = wasm.result.value;
    return { jsHeap: heap.usedSize, wasmMemory: memory, heapTop };
}

test(`${kGames} games in one page leave its memory as after the first`, async (t) => {
    // Without the other tests' recording of every screen, which would grow.
    const page = await session.browser.newPage();
    await page.addInitScript(() => {
        window.__ends = [];
        window.addEventListener("tavlo-end", (event) => window.__ends.push(event.detail.code));
    });
    await page.goto(session.server.address + "?time=1735689600");
    const devtools = await page.context().newCDPSession(page);
    let first = null;
    for (let played = 1; played <= kGames; played += 1) {
        assert.equal(await playOneGame(page), 1, `game ${played} ends as the game does`);
        if (played === 1) first = await sizes(page, devtools);
        if (played < kGames) {
            await page.keyboard.press("Enter");
            await page.waitForFunction(() => document.getElementById("play-again").hidden);
        }
    }
    const last = await sizes(page, devtools);
    t.diagnostic(`after the first game ${JSON.stringify(first)}, after the last ${JSON.stringify(last)}`);
    for (const measure of ["jsHeap", "wasmMemory", "heapTop"]) {
        assert.ok(Math.abs(last[measure] - first[measure]) <= kMegabyte,
                  `${measure}: ${first[measure]} bytes after the first game, ${last[measure]} after the last`);
    }
    await page.close();
});
