// The canvas and the pad fit every viewport, and at a whole scale every game
// pixel is a square of whole device pixels.
import assert from "node:assert/strict";
import { test } from "node:test";

import pngjs from "pngjs";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

const kTouch = { hasTouch: true, isMobile: true };

const kScreens = [
    { name: "a phone in portrait", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...kTouch, pad: true },
    { name: "a phone in landscape", viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, ...kTouch, pad: true },
    { name: "a small phone", viewport: { width: 320, height: 480 }, deviceScaleFactor: 2, ...kTouch, pad: true },
    { name: "a small window", viewport: { width: 500, height: 400 }, pad: false },
    { name: "a small window with the pad", viewport: { width: 500, height: 400 }, pad: "toggled" },
    { name: "a laptop", viewport: { width: 1366, height: 768 }, pad: false },
    { name: "a laptop with the pad", viewport: { width: 1366, height: 768 }, pad: "toggled" },
    { name: "a 4K screen", viewport: { width: 3840, height: 2160 }, pad: false },
];

async function boxOf(page, selector) {
    return page.evaluate((s) => {
        const element = document.querySelector(s);
        if (!element || element.hidden) return null;
        const { x, y, width, height } = element.getBoundingClientRect();
        return { x, y, width, height };
    }, selector);
}

function inside(box, viewport) {
    return box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.01 &&
        box.y + box.height <= viewport.height + 0.01;
}

function overlap(a, b) {
    return a.x < b.x + b.width - 0.01 && b.x < a.x + a.width - 0.01 && a.y < b.y + b.height - 0.01 &&
        b.y < a.y + a.height - 0.01;
}

for (const screen of kScreens) {
    const what = screen.pad ? "the whole canvas and the pad lie" : "the whole canvas lies";
    test(`on ${screen.name} ${what} inside the viewport`, async () => {
        const { pad, name, ...options } = screen;
        void name;
        const { page } = await game.openGame(session.browser, session.server.address, "?time=31337", options);
        if (pad === "toggled") {
            const toggle = page.getByRole("button", { name: "Keypad" });
            assert.equal(await toggle.getAttribute("aria-pressed"), "false");
            await toggle.click();
            assert.equal(await toggle.getAttribute("aria-pressed"), "true");
        }
        const canvas = await boxOf(page, "#screen");
        assert.ok(inside(canvas, options.viewport), `the canvas at ${JSON.stringify(canvas)}`);
        assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) < 1, "4:3 kept");
        const shownPad = await boxOf(page, "#pad");
        assert.equal(shownPad !== null, Boolean(pad), "the pad shows where it should");
        if (shownPad) {
            assert.ok(inside(shownPad, options.viewport), `the pad at ${JSON.stringify(shownPad)}`);
            assert.ok(!overlap(shownPad, canvas), "the pad covers nothing of the canvas");
        }
        const buttons = await boxOf(page, "#tools");
        assert.ok(inside(buttons, options.viewport) && !overlap(buttons, canvas), "nor do the buttons");
        // A child sees the coins large: the canvas fills most of the room
        // the pad and the buttons leave it, in width or in height.
        const panel = await boxOf(page, "#panel");
        const beside = panel.x >= canvas.x + canvas.width;
        const roomWidth = options.viewport.width - (beside ? panel.width : 0);
        const roomHeight = options.viewport.height - (beside ? 0 : panel.height);
        const share = Math.max(canvas.width / roomWidth, canvas.height / roomHeight);
        assert.ok(share >= 0.75, `the canvas fills ${share} of its room`);
        const scrolled = await page.evaluate(() => [document.documentElement.scrollWidth,
                                                    document.documentElement.scrollHeight]);
        assert.deepEqual(scrolled, [options.viewport.width, options.viewport.height], "nothing to scroll");
        await page.close();
    });
}

// At these pixel ratios a 1280 x 1024 window has room for 2, 3 and 4 device
// pixels per game pixel.
const kRatios = [
    { ratio: 1.25, scale: 2 },
    { ratio: 1.5, scale: 3 },
    { ratio: 2, scale: 4 },
];

for (const { ratio, scale } of kRatios) {
    test(`at devicePixelRatio ${ratio} every game pixel covers ${scale} x ${scale} device pixels`, async () => {
        const { page } = await game.openGame(session.browser, session.server.address, "?time=31337",
                                             { deviceScaleFactor: ratio });
        // The first question: coins, notes and text, strokes of one pixel.
        await game.typeKeys(page, game.keyCodes("T3"));
        await page.waitForFunction(() => ["line", "number"].includes(window.__tavlo.waits.at(-1).kind) &&
                                   window.TavloPage.awaitingKey(), null, { polling: 5 });
        const picture = Buffer.from((await game.readRecord(page)).waits.at(-1).rgba, "base64");
        const canvas = await boxOf(page, "#screen");
        const left = canvas.x * ratio;
        const top = canvas.y * ratio;
        assert.ok(Math.abs(left - Math.round(left)) < 0.01 && Math.abs(top - Math.round(top)) < 0.01,
                  `the canvas starts on a device pixel (${left}, ${top})`);
        assert.ok(Math.abs(canvas.width * ratio - game.kWidth * scale) < 0.01, `its width is ${canvas.width}`);
        const shot = pngjs.PNG.sync.read(await page.screenshot());
        const at = (x, y) => shot.data.readUInt32BE((y * shot.width + x) * 4);
        const gamePixel = (x, y) => picture.readUInt32BE((y * game.kWidth + x) * 4);
        const x0 = Math.round(left);
        const y0 = Math.round(top);
        let uneven = 0;
        let unseen = 0;
        let edges = 0;
        for (let y = 0; y < game.kHeight; y += 1) {
            for (let x = 0; x < game.kWidth; x += 1) {
                // Every device pixel of a game pixel's square shows the same.
                const corner = at(x0 + x * scale, y0 + y * scale);
                for (let dy = 0; dy < scale; dy += 1) {
                    for (let dx = 0; dx < scale; dx += 1) {
                        if (at(x0 + x * scale + dx, y0 + y * scale + dy) !== corner) uneven += 1;
                    }
                }
                // And where the game's picture changes, the screen does too,
                // at the square's edge.
                if (x + 1 < game.kWidth && gamePixel(x, y) !== gamePixel(x + 1, y)) {
                    edges += 1;
                    if (at(x0 + (x + 1) * scale, y0 + y * scale) === corner) unseen += 1;
                }
            }
        }
        assert.ok(edges > 10000, "a picture with strokes to look at");
        assert.equal(uneven, 0, "device pixels that differ within a game pixel");
        assert.equal(unseen, 0, "edges of the picture not on the screen");
        await page.close();
    });
}

// As the window's full screen: the largest whole scale in device pixels,
// then one smooth step to fill the screen, 4:3 kept.
for (const { ratio, whole } of [{ ratio: 1, whole: 1 }, { ratio: 2, whole: 3 }]) {
    test(`in full screen at devicePixelRatio ${ratio} the canvas fills the screen from ${whole} device pixels a pixel`,
         async () => {
             const viewport = { width: 1366, height: 768 };
             const { page } = await game.openGame(session.browser, session.server.address, "?time=31337",
                                                  { viewport, deviceScaleFactor: ratio });
             await page.keyboard.press("F11");
             await page.waitForFunction(() => document.fullscreenElement !== null);
             await page.waitForFunction(() => document.getElementById("tools").hidden);
             const canvas = await boxOf(page, "#screen");
             assert.deepEqual([canvas.y, canvas.height], [0, viewport.height], "the screen's whole height");
             assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) < 1, "4:3 kept");
             assert.equal(await page.evaluate(() => document.getElementById("screen").width), game.kWidth * whole);
             await page.keyboard.press("F11");
             await page.waitForFunction(() => document.fullscreenElement === null);
             assert.ok(await page.getByRole("button", { name: "Full screen" }).isVisible(), "its button is back");
             await page.close();
         });
}
