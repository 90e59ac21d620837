// Play again after the end, without reloading; and the page's audio, which
// rests whenever no sound plays.
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

async function shownWaits(page) {
    return game.shownWaits(await game.readRecord(page));
}

test("Play again after 4 at the menu reaches the title, by its button and by Enter, as a new page", async () => {
    const time = 1735689600;
    const title = game.headlessShots(game.keyCodes("T4"), time).images[0];
    const { page } = await game.openGame(session.browser, session.server.address, `?time=${time}`);
    await game.typeKeys(page, game.keyCodes("T4"));
    const ended = await game.untilEnded(page);
    assert.equal(ended.code, 1);
    const again = page.getByRole("button", { name: "Play again" });
    assert.ok(await again.isVisible(), "Play again shows at the end");
    assert.match(ended.status, /The game has ended/);

    await again.click();
    await game.waitForKeyWait(page);
    assert.equal(await again.isVisible(), false, "and goes once the game is on");
    assert.equal(await page.locator("#status").textContent(), "", "the end line goes with it");
    let shown = await shownWaits(page);
    assert.equal(shown.length, 3, "the title, the menu and the title again");
    assert.equal(game.differingPixels(shown[2], title), 0, "the title as the first time");

    await game.typeKeys(page, game.keyCodes("T4"));
    await game.untilEnded(page);
    await page.keyboard.press("Enter");
    await game.waitForKeyWait(page);
    shown = await shownWaits(page);
    assert.equal(game.differingPixels(shown.at(-1), title), 0, "Enter plays again too");

    // The game after two ends is the game of a new page: a question
    // answered right, one wrong, and the end.
    const keys = game.keyCodes("T161\n7\n\x1b");
    const fresh = game.headlessShots(keys, time);
    const from = shown.length - 1;
    await game.typeKeys(page, keys);
    assert.equal((await game.untilEnded(page)).code, 1);
    shown = (await shownWaits(page)).slice(from);
    assert.equal(shown.length, fresh.images.length);
    shown.forEach((wait, i) => assert.equal(game.differingPixels(wait, fresh.images[i]), 0, `wait ${i + 1}`));
    await page.close();
});

test("keys after the end do nothing but play again", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=5");
    await game.typeKeys(page, game.keyCodes("\x1b"));
    await game.untilEnded(page);
    for (const key of ["T", "1", "Escape"]) await page.keyboard.press(key);
    assert.equal((await game.readRecord(page)).waits.length, 1, "no new wait");
    assert.ok(await page.getByRole("button", { name: "Play again" }).isVisible());
    // Play again has the focus, so Space presses it as Enter does.
    await page.keyboard.press("Space");
    await game.waitForKeyWait(page);
    assert.equal((await game.readRecord(page)).waits.length, 2, "the title again");
    await page.close();
});

test("the audio rests before and after a sound and runs while it plays", async () => {
    // The first question at this time shows 61 cents.
    const { page } = await game.openGame(session.browser, session.server.address, "?time=1735689600");
    await game.typeKeys(page, game.keyCodes("T1"));
    await game.waitForKeyWait(page);
    await page.waitForFunction(() => window.__tavloAudio.state === "suspended", null, { polling: 5 });
    await game.typeKeys(page, game.keyCodes("61\n"));
    // The pause after a right answer comes once its sound has ended.
    await page.waitForFunction(() => window.__tavlo.waits.at(-1).kind === "delay", null, { polling: 5 });
    const record = await game.readRecord(page);
    assert.equal(record.sounds.length, 1);
    assert.equal(record.sounds[0].audioState, "running", "the sound plays");
    assert.notEqual(record.sounds[0].ended, null);
    // Suspending takes the audio a moment of its own after the sound.
    await page.waitForFunction(() => window.__tavloAudio.state === "suspended", null, { polling: 5 });
    await game.waitForKeyWait(page);
    assert.equal(await page.evaluate(() => window.__tavloAudio.state), "suspended", "at the next question");
    await page.close();
});
