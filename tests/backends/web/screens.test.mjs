// The canvas and the pad fit every viewport, and at a whole scale every game
// pixel is a square of whole device pixels.
import assert from "node:assert/strict";
import { test } from "node:test";

import pngjs from "pngjs";

import { engineOfRun } from "./engines.mjs";
import * as game from "./game_page.mjs";

const session = game.useBrowser();

// Firefox's pages take a viewport and a pixel ratio, WebKitGTK's a viewport
// alone, and their drivers know no roles: they show the whole and sharp
// scales with no touch, WebKitGTK at a pixel ratio of 1 only; the other
// screens are Chromium's.
const kEngine = engineOfRun();
const kChromium = kEngine === "chromium";
const runsHere = (options) => kChromium ||
    (!options.hasTouch && (kEngine === "firefox" || (options.deviceScaleFactor ?? 1) === 1));

const kTouch = { hasTouch: true, isMobile: true };

const kScreens = [
    { name: "a phone in portrait", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...kTouch, pad: true },
    { name: "a phone in landscape", viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, ...kTouch, pad: true },
    { name: "a small phone", viewport: { width: 320, height: 480 }, deviceScaleFactor: 2, ...kTouch, pad: true },
    { name: "a narrow phone", viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, ...kTouch, pad: true },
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

// A screenshot of what the page has painted once it has taken in every
// frame drawn so far: WebKitGTK's driver shows the last screen painted,
// which lags the canvas until its next rendering.
async function paintedShot(page) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    return pngjs.PNG.sync.read(await page.screenshot());
}

function inside(box, viewport) {
    return box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.01 &&
        box.y + box.height <= viewport.height + 0.01;
}

function overlap(a, b) {
    return a.x < b.x + b.width - 0.01 && b.x < a.x + a.width - 0.01 && a.y < b.y + b.height - 0.01 &&
        b.y < a.y + a.height - 0.01;
}

for (const screen of kScreens.filter(() => kChromium)) {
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

// Windows whose room holds 2, 3 and 4 device pixels per game pixel at these
// pixel ratios, exactly or to within the whole scale's 2 % (1024 CSS pixels
// at 1.25 are 1280 device pixels; 970 CSS pixels at 1 hold 2.02 game
// pixels' height).
const kRatios = [
    { ratio: 1, scale: 2, viewport: { width: 1800, height: 970 } },
    { ratio: 1.25, scale: 2, viewport: { width: 1024, height: 1024 } },
    { ratio: 1.5, scale: 3, viewport: { width: 1280, height: 1024 } },
    { ratio: 2, scale: 4, viewport: { width: 1280, height: 1024 } },
];

for (const { ratio, scale, viewport } of kRatios.filter(({ ratio }) => runsHere({ deviceScaleFactor: ratio }))) {
    test(`at devicePixelRatio ${ratio} every game pixel covers ${scale} x ${scale} device pixels`, async () => {
        const { page } = await game.openGame(session.browser, session.server.address, "?time=31337",
                                             { deviceScaleFactor: ratio, viewport });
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
        const shot = await paintedShot(page);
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

// Full screen fills the screen's height, 4:3 kept, the canvas holding at
// least a pixel for each device pixel it covers (the sharp scale below says
// how it is drawn).
for (const ratio of [1, 2].filter(() => kChromium)) {
    test(`in full screen at devicePixelRatio ${ratio} the canvas fills the screen`,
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
             const shown = canvas.width * ratio;
             assert.ok(Math.abs(shown - Math.round(shown)) < 0.01, `${canvas.width} CSS pixels wide`);
             assert.ok(shown >= 0.95 * (viewport.height * ratio * 4) / 3, `${shown} device pixels wide`);
             // No whole scale fills these screens (1.6 and 3.2 device pixels
             // a game pixel): the canvas holds the picture enlarged by whole
             // pixels to the first whole multiple above them.
             const drawn = await page.evaluate(() => document.getElementById("screen").width);
             assert.equal(drawn, game.kWidth * Math.ceil(shown / game.kWidth), `pixels for ${shown} device pixels`);
             await page.keyboard.press("F11");
             await page.waitForFunction(() => document.fullscreenElement === null);
             assert.ok(await page.getByRole("button", { name: "Full screen" }).isVisible(), "its button is back");
             await page.close();
         });
}

// Where no whole number of device pixels per game pixel fills the room, the
// canvas still fills it, and stays sharp: compared with the ideal picture
// of its size in device pixels (each the colour of the game pixel under its
// centre), it differs by at most 0.65 times what a plain smooth (bilinear)
// scale of the same picture to the same size differs, as the mean
// difference a pixel.
const kSharpScreens = [
    { name: "a phone at devicePixelRatio 2", viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, ...kTouch },
    { name: "a phone at devicePixelRatio 3", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...kTouch },
    { name: "a Chromebook", viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 },
    { name: "a Chromebook at devicePixelRatio 1.25", viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1.25 },
    { name: "a Chromebook in full screen", viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1, fullScreen: true },
    { name: "a Chromebook in full screen at devicePixelRatio 2", viewport: { width: 1366, height: 768 },
      deviceScaleFactor: 2, fullScreen: true },
];

// The game pixel under each device pixel's centre (the ideal picture), the
// plain bilinear scale, and the sharp scale (the picture enlarged by whole
// pixels to the first whole multiple at or above the size, then scaled to it
// bilinearly) of a 640 x 480 RGBA picture at width x height.
function scalesOf(picture, width, height) {
    const ideal = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; y += 1) {
        for (let x = 0; x < width; x += 1) {
            const under = (Math.floor(((y + 0.5) * game.kHeight) / height) * game.kWidth +
                           Math.floor(((x + 0.5) * game.kWidth) / width)) * 4;
            picture.copy(ideal, (y * width + x) * 4, under, under + 4);
        }
    }
    return { ideal, bilinear: bilinearOf(picture, 1, width, height),
             sharp: bilinearOf(picture, Math.ceil(width / game.kWidth - 1e-9), width, height) };
}

// The picture enlarged `whole` times by whole pixels, then scaled
// bilinearly to width x height.
function bilinearOf(picture, whole, width, height) {
    const scaled = Buffer.alloc(width * height * 4);
    const [enlargedWidth, enlargedHeight] = [game.kWidth * whole, game.kHeight * whole];
    const clamp = (value, top) => Math.min(Math.max(value, 0), top);
    for (let y = 0; y < height; y += 1) {
        const sourceY = ((y + 0.5) * enlargedHeight) / height;
        const y0 = clamp(Math.floor(sourceY - 0.5), enlargedHeight - 1);
        const y1 = clamp(y0 + 1, enlargedHeight - 1);
        const fy = clamp(sourceY - 0.5 - y0, 1);
        for (let x = 0; x < width; x += 1) {
            const sourceX = ((x + 0.5) * enlargedWidth) / width;
            const x0 = clamp(Math.floor(sourceX - 0.5), enlargedWidth - 1);
            const x1 = clamp(x0 + 1, enlargedWidth - 1);
            const fx = clamp(sourceX - 0.5 - x0, 1);
            const at = (y * width + x) * 4;
            for (let c = 0; c < 3; c += 1) {
                const p = (px, py) => picture[(Math.floor(py / whole) * game.kWidth + Math.floor(px / whole)) * 4 + c];
                scaled[at + c] = Math.round((1 - fy) * ((1 - fx) * p(x0, y0) + fx * p(x1, y0)) +
                                            fy * ((1 - fx) * p(x0, y1) + fx * p(x1, y1)));
            }
        }
    }
    return scaled;
}

// The mean difference a pixel (of the three channels) between two pictures
// of width x height, where `rowAt(y)` gives each row's start in the first.
function meanDifference(first, firstAt, second, width, height) {
    let sum = 0;
    for (let y = 0; y < height; y += 1) {
        for (let x = 0; x < width; x += 1) {
            const a = firstAt(x, y);
            const b = (y * width + x) * 4;
            sum += (Math.abs(first[a] - second[b]) + Math.abs(first[a + 1] - second[b + 1]) +
                    Math.abs(first[a + 2] - second[b + 2])) / 3;
        }
    }
    return sum / (width * height);
}

for (const screen of kSharpScreens.filter(runsHere)) {
    test(`on ${screen.name} the canvas fills its room and is sharper than a smooth scale`, async (t) => {
        const { name, fullScreen, ...options } = screen;
        void name;
        const ratio = options.deviceScaleFactor;
        const { page } = await game.openGame(session.browser, session.server.address, "?time=31337", options);
        if (fullScreen) {
            await page.keyboard.press("F11");
            await page.waitForFunction(() => document.fullscreenElement !== null &&
                                       document.getElementById("tools").hidden);
        }
        await game.typeKeys(page, game.keyCodes("T3"));
        await page.waitForFunction(() => window.__tavlo.waits.at(-1).kind === "number" &&
                                   window.TavloPage.awaitingKey(), null, { polling: 5 });
        const picture = Buffer.from((await game.readRecord(page)).waits.at(-1).rgba, "base64");
        const canvas = await boxOf(page, "#screen");
        // In full screen the panel is gone and the room is the screen.
        const panel = fullScreen ? { x: Infinity, width: 0, height: 0 } : await boxOf(page, "#panel");
        const beside = panel.x >= canvas.x + canvas.width;
        const gap = fullScreen ? 0 : 8;
        const view = await page.evaluate(() => [document.documentElement.clientWidth,
                                                document.documentElement.clientHeight]);
        const roomWidth = view[0] - (beside ? panel.width + gap : 0);
        const roomHeight = view[1] - (beside ? 0 : panel.height + gap);
        const share = Math.max(canvas.width / roomWidth, canvas.height / roomHeight);
        assert.ok(share >= 0.95, `the canvas fills ${share} of its room`);

        const left = canvas.x * ratio;
        const top = canvas.y * ratio;
        const width = canvas.width * ratio;
        const height = canvas.height * ratio;
        for (const [what, value] of [["left", left], ["top", top], ["width", width], ["height", height]]) {
            assert.ok(Math.abs(value - Math.round(value)) < 0.01, `its ${what} is ${value} device pixels`);
        }
        const shot = await paintedShot(page);
        const [x0, y0, w, h] = [left, top, width, height].map(Math.round);
        const { ideal, bilinear, sharp } = scalesOf(picture, w, h);
        const shotAt = (x, y) => ((y0 + y) * shot.width + x0 + x) * 4;
        const shown = meanDifference(shot.data, shotAt, ideal, w, h);
        const smooth = meanDifference(bilinear, (x, y) => (y * w + x) * 4, ideal, w, h);
        const fromSharp = meanDifference(shot.data, shotAt, sharp, w, h);
        t.diagnostic(`${w} x ${h} device pixels, ${(share * 100).toFixed(1)} % of the room; mean difference ` +
                     `${shown.toFixed(3)} against ${smooth.toFixed(3)} for a smooth scale: ${(shown / smooth).toFixed(3)}; ` +
                     `${fromSharp.toFixed(3)} from the sharp scale`);
        assert.ok(smooth > 1, "a picture whose smooth scale blurs");
        assert.ok(shown <= 0.65 * smooth, `the canvas differs by ${shown}, a smooth scale by ${smooth}`);
        // And it is the sharp scale, not the picture sampled without
        // smoothing (as close to the ideal, but with strokes of uneven
        // widths).
        assert.ok(fromSharp <= 0.1 * smooth, `the canvas differs from the sharp scale by ${fromSharp}`);
        await page.close();
    });
}
