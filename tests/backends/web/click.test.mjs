// The game played with the mouse alone, in any engine: the on-screen pad
// (shown by its button) and clicks on the canvas where any key goes on.
// Touch itself is touch.test.mjs's, in Chromium: WebKitGTK's WebDriver
// turns touch into mouse events, and Firefox's touch is not tested here.
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

// A space is a click on the canvas (at the title and after a wrong
// answer); every other key is a key of the pad.
const kGame = {
    time: 1735689600,
    keys: " 1" + "62\b1\n" + "7\n " + "072\n" + "91\n" + "7\n " + "034\n" + "56\n" + "7\n " + "047\n" + "95\n4",
};

test("a whole game of count cents by clicks on the pad shows what the headless runner shows", async () => {
    const keys = game.keyCodes(kGame.keys);
    const expected = game.headlessShots(keys, kGame.time);
    const { page } = await game.openGame(session.browser, session.server.address, `?time=${kGame.time}`);
    for (const code of keys) {
        await game.waitForKeyWait(page);
        if (await page.evaluate(() => window.__tavlo.ended !== null)) break;
        await game.click(page, code);
    }
    const ended = await game.untilEnded(page);
    const record = await game.readRecord(page);

    assert.equal(ended.code, 1);
    assert.equal(expected.status, 1);
    game.assertShowsShots(game.shownWaits(record), expected.images);
    await page.close();
});

// The page sets up its controls just after the title's first frame: the
// Keypad button and a key of the pad clicked at the title before that (in
// its first wait's event) work as they do after.
test("the pad's button and a key of the pad clicked at the title before the controls are set up both work", async () => {
    const { page } = await game.newGamePage(session.browser);
    await page.addInitScript(() => {
        const click = (element) => {
            element.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true, isPrimary: true }));
            element.click();
        };
        window.addEventListener("tavlo-wait", () => {
            window.__setUpAtTheTitle = window.TavloPage.controlsSetUp;
            click(document.getElementById("pad-toggle"));
            click(document.querySelector('#pad [data-key="1"]'));
        }, { once: true });
    });
    await game.loadGame(page, session.server.address, `?time=${kGame.time}`);
    await page.waitForFunction(() => window.__tavlo.waits.length >= 2, null, { polling: 5 });
    assert.equal(await page.evaluate(() => window.__setUpAtTheTitle), false, "before the controls were set up");
    assert.deepEqual(await page.evaluate(() => window.__tavlo.keys), [49], "the pad's key went to the game");
    assert.equal(await page.evaluate(() => document.getElementById("pad").hidden), false, "the pad shows");
    assert.equal(await page.evaluate(() => document.getElementById("pad-toggle").getAttribute("aria-pressed")), "true");
    await page.close();
});
