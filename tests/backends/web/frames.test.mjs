// The canvas is drawn with only the rows of each frame that changed: at
// every wait and every key the program reads, the canvas on the page must
// show what drawing the whole picture afresh shows, at whole scales and at
// the sharp scale alike.
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

// Runs in the page before its scripts: at each wait and each key taken, the
// canvas on the page against the game's picture drawn whole onto a canvas of
// the same size, as the page draws it (whole pixels where the size is a whole
// multiple, as the canvas's own size is at a whole scale and at the sharp
// scale, whose smooth step the browser makes as it paints; else enlarged by
// whole pixels to the next multiple, then shrunk in one smooth step).
function compareFrames() {
    const kWidth = 640;
    const kHeight = 480;
    const checks = { count: 0, keys: 0, differing: [] };
    window.__frameChecks = checks;
    let picture = null;
    const afresh = document.createElement("canvas");
    const enlarged = document.createElement("canvas");
    const check = (what) => {
        const screen = document.getElementById("screen");
        const { width, height } = screen;
        afresh.width = width;
        afresh.height = height;
        const context = afresh.getContext("2d", { alpha: false });
        const scale = width / kWidth;
        if (Number.isInteger(scale) || width < kWidth) {
            context.imageSmoothingEnabled = width < kWidth;
            context.drawImage(picture, 0, 0, width, height);
        } else {
            const whole = Math.ceil(scale);
            enlarged.width = kWidth * whole;
            enlarged.height = kHeight * whole;
            const enlargedContext = enlarged.getContext("2d", { alpha: false });
            enlargedContext.imageSmoothingEnabled = false;
            enlargedContext.drawImage(picture, 0, 0, enlarged.width, enlarged.height);
            context.imageSmoothingEnabled = true;
            context.imageSmoothingQuality = "low";
            context.drawImage(enlarged, 0, 0, width, height);
        }
        const shown = screen.getContext("2d").getImageData(0, 0, width, height).data;
        const expected = context.getImageData(0, 0, width, height).data;
        let differing = 0;
        for (let at = 0; at < shown.length; at += 4) {
            if (shown[at] !== expected[at] || shown[at + 1] !== expected[at + 1] || shown[at + 2] !== expected[at + 2]) {
                differing += 1;
            }
        }
        checks.count += 1;
        if (differing > 0) checks.differing.push(`${what}: ${differing} pixels`);
    };
    window.addEventListener("tavlo-wait", (event) => {
        picture = event.detail.canvas;
        check(`wait ${event.detail.number} (${event.detail.kind})`);
    });
    window.addEventListener("tavlo-key", (event) => {
        checks.keys += 1;
        check(`key ${event.detail.code}`);
    });
}

const kScreens = [
    { name: "1280 x 720 (the sharp scale)", options: { viewport: { width: 1280, height: 720 } } },
    { name: "390 x 844 at devicePixelRatio 2 (the sharp scale)",
      options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 } },
    { name: "1600 x 1000 (a whole scale)", options: { viewport: { width: 1600, height: 1000 } } },
];

for (const { name, options } of kScreens) {
    test(`on ${name} the canvas drawn row by row is the picture drawn whole`, async () => {
        const { page } = await game.newGamePage(session.browser, options);
        await page.addInitScript(compareFrames);
        await game.loadGame(page, session.server.address, "?time=31337");
        // An answer typed, a digit taken back, then the next screens: each
        // key changes a few rows, each new screen most of them.
        await game.typeKeys(page, game.keyCodes("T1" + "12\b5\n" + "x" + "7\b\b3"));
        await game.waitForKeyWait(page);
        const checks = await page.evaluate(() => window.__frameChecks);
        assert.deepEqual(checks.differing, []);
        assert.ok(checks.keys >= 8, `the canvas was compared at ${checks.keys} keys`);
        await page.close();
    });
}
