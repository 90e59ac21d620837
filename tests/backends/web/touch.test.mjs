// The game on a tablet, played by taps alone: the on-screen pad's keys and
// taps on the canvas go through the program's key input as keys do.
// Chromium's alone: WebKitGTK's WebDriver turns touch actions into mouse
// events (no touch points at all), so the other engines play the pad by
// clicks (click.test.mjs).
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

const kTablet = { viewport: { width: 768, height: 1024 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

// A space is a tap on the canvas (at the title and after a wrong answer);
// every other key is a key of the pad.
const kGames = [
    {
        name: "count cents, with a corrected answer",
        time: 1735689600,
        keys: " 1" + "62\b1\n" + "7\n " + "072\n" + "91\n" + "7\n " + "034\n" + "56\n" + "7\n " + "047\n" + "95\n4",
    },
    {
        name: "dollars and cents",
        time: 31337,
        keys: " 365.14\n1.01\n 42.57\n160.38\n1.01\n 54.51\n115.71\n1.01\n 71.37\n3.46\n4",
    },
];

async function waitsSoFar(page) {
    return page.evaluate(() => window.__tavlo.waits.length);
}

// The kind of the wait of this index, once it has begun.
async function kindOfWait(page, index) {
    await page.waitForFunction((n) => window.__tavlo.waits.length > n || window.__tavlo.ended !== null, index,
                               { polling: 5 });
    return page.evaluate((n) => window.__tavlo.waits[n]?.kind ?? null, index);
}

// Taps each key once the program waits for it; after each answer, a tap on
// a digit while its sound plays and one on Enter during the pause that
// follows a right answer, which the program must not take. The sounds are
// short: each one's end waits for its tap, however slow the machine.
async function tapGame(page, keys) {
    await page.evaluate(() => { window.__tavloSoundEnds.hold = true; });
    for (const code of keys) {
        await game.waitForKeyWait(page);
        if (await page.evaluate(() => window.__tavlo.ended !== null)) break;
        const before = await waitsSoFar(page);
        await game.tap(page, code);
        if (code !== 13) continue;
        if ((await kindOfWait(page, before)) !== "command") continue;
        await game.tap(page, 55);
        await page.evaluate(() => window.__tavloSoundEnds.release());
        if ((await kindOfWait(page, before + 1)) === "delay") await game.tap(page, 13);
    }
}

// Until the program waits for the typed answer to the first question.
async function untilAnswer(page) {
    await page.waitForFunction(() => ["line", "number"].includes(window.__tavlo.waits.at(-1).kind) &&
                               window.TavloPage.awaitingKey(), null, { polling: 5 });
}

for (const played of kGames) {
    test(`a whole game of ${played.name} by taps shows what the headless runner shows`, async () => {
        const keys = game.keyCodes(played.keys);
        const expected = game.headlessShots(keys, played.time);
        const { page } = await game.openGame(session.browser, session.server.address, `?time=${played.time}`, kTablet);
        await tapGame(page, keys);
        const ended = await game.untilEnded(page);
        const record = await game.readRecord(page);

        assert.equal(ended.code, 1);
        assert.equal(expected.status, 1);
        game.assertShowsShots(game.shownWaits(record), expected.images);
        assert.equal(record.sounds.length, 10, "ten answers, ten sounds");
        // The extra taps did come during the sounds and the pauses.
        assert.equal(record.taps.filter((kind) => kind === "command").length, 10);
        assert.ok(record.taps.filter((kind) => kind === "delay").length >= 4, "taps in the pauses");
        await page.close();
    });
}

test("the pad's keys are buttons named for a screen reader, Esc only where a key is awaited", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=31337", kTablet);
    const names = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Decimal", "Backspace", "Enter", "Esc"];
    for (const name of names) {
        const key = page.getByRole("button", { name, exact: true });
        assert.ok(await key.isVisible(), `${name} shows at the title`);
        const box = await key.boundingBox();
        assert.ok(box.width >= 48 && box.height >= 48, `${name} is ${box.width} x ${box.height}`);
    }
    assert.equal(await page.getByRole("button", { name: "Decimal" }).textContent(), ".");
    // On a touch screen the pad shows by itself: no button to toggle it.
    assert.equal(await page.getByRole("button", { name: "Keypad" }).count(), 0);
    await game.tap(page, 32);
    await game.waitForKeyWait(page);
    await game.tap(page, 51);
    await untilAnswer(page);
    assert.equal(await page.getByRole("button", { name: "Esc" }).isVisible(), false, "Esc does nothing in an answer");
    await page.close();
});

// Which of the pad's keys that act only at some waits show at each: Esc
// where it ends the game (a wait for any key, not the menu), the spacebar
// where a space and Enter quit (the answers of count cents and count
// dollars, whose hints name it).
const kKeysShown = [
    { at: "the title", keys: "", kind: "key", esc: true, space: false },
    { at: "the menu", keys: " ", kind: "choice", esc: false, space: false },
    { at: "a count-cents answer", keys: " 1", kind: "line", esc: false, space: true },
    { at: "a count-dollars answer", keys: " 2", kind: "line", esc: false, space: true },
    { at: "a dollars-and-cents answer", keys: " 3", kind: "number", esc: false, space: false },
    { at: "a wrong answer's correction", keys: " 11\n", kind: "key", esc: true, space: false },
];

for (const shown of kKeysShown) {
    test(`at ${shown.at} Esc ${shown.esc ? "shows" : "is hidden"} and the spacebar ${shown.space ? "shows" : "is hidden"}`,
         async () => {
             const { page } = await game.openGame(session.browser, session.server.address, "?time=1735689600", kTablet);
             for (const code of game.keyCodes(shown.keys)) {
                 await game.waitForKeyWait(page);
                 await game.tap(page, code);
             }
             await page.waitForFunction((kind) => window.__tavlo.waits.at(-1).kind === kind &&
                                        window.TavloPage.awaitingKey(), shown.kind, { polling: 5 });
             assert.equal(await page.getByRole("button", { name: "Esc" }).isVisible(), shown.esc, "Esc");
             const space = page.getByRole("button", { name: "Space", exact: true });
             assert.equal(await space.isVisible(), shown.space, "the spacebar");
             await page.close();
         });
}

test("the pad's spacebar is wide, and a space and Enter on the pad quit a count-cents game", async () => {
    const expected = game.headlessShots(game.keyCodes(" 1 \n"), 1735689600);
    const { page } = await game.openGame(session.browser, session.server.address, "?time=1735689600", kTablet);
    await game.tap(page, 32);
    await game.waitForKeyWait(page);
    await game.tap(page, 49);
    await untilAnswer(page);
    const space = page.getByRole("button", { name: "Space", exact: true });
    const spaceBox = await space.boundingBox();
    const digitBox = await page.getByRole("button", { name: "1", exact: true }).boundingBox();
    assert.ok(spaceBox.width >= 3 * digitBox.width, `the spacebar is ${spaceBox.width} px wide`);
    await space.tap();
    await game.waitForKeyWait(page);
    await page.getByRole("button", { name: "Enter", exact: true }).tap();
    const ended = await game.untilEnded(page);
    assert.equal(ended.code, 1, "the player quit");
    assert.equal(expected.status, 1);
    const record = await game.readRecord(page);
    assert.deepEqual(record.keys, [32, 49, 32, 13]);
    game.assertShowsShots(game.shownWaits(record), expected.images);
    await page.close();
});

test("after the end the pad is dimmed and does nothing; Play again is the one thing lit", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=7", kTablet);
    await game.tap(page, 27);
    await game.untilEnded(page);
    const looks = await page.evaluate(() => ({
        keys: [...document.querySelectorAll("#pad button")].map((button) => ({
            name: button.dataset.key, disabled: button.getAttribute("aria-disabled"),
            opacity: Number(getComputedStyle(button).opacity) })),
        again: Number(getComputedStyle(document.getElementById("play-again")).opacity),
    }));
    for (const key of looks.keys) {
        assert.equal(key.disabled, "true", `${key.name} says it does nothing`);
        assert.ok(key.opacity <= 0.5, `${key.name} is dimmed (${key.opacity})`);
    }
    assert.equal(looks.again, 1, "Play again is lit");
    // Neither a digit nor Enter of the pad starts anything, tapped all the
    // same.
    await page.getByRole("button", { name: "1", exact: true }).tap({ force: true });
    await page.getByRole("button", { name: "Enter", exact: true }).tap({ force: true });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const record = await game.readRecord(page);
    assert.equal(record.waits.length, 1, "no new game");
    assert.notEqual(record.ended, null, "still ended");
    assert.ok(await page.getByRole("button", { name: "Play again" }).isVisible());
    await page.close();
});

// Two fingers spread on the screen, as the DevTools protocol sends them.
async function pinch(page, centre) {
    const devtools = await page.context().newCDPSession(page);
    const points = (spread) => [{ x: centre.x - spread, y: centre.y, id: 1 }, { x: centre.x + spread, y: centre.y, id: 2 }];
    await devtools.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(20) });
    for (let spread = 30; spread <= 150; spread += 10) {
        await devtools.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(spread) });
    }
    await devtools.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    // The frames after the gesture, where a zoom would show.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

for (const { on, selector } of [{ on: "the canvas", selector: "#screen" }, { on: "the pad", selector: "#pad" }]) {
    test(`a two-finger pinch on ${on} leaves the page unzoomed`, async () => {
        const { page } = await game.openGame(session.browser, session.server.address, "?time=7",
                                             { ...kTablet, viewport: { width: 390, height: 844 } });
        const box = await page.locator(selector).boundingBox();
        await pinch(page, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
        assert.equal(await page.evaluate(() => window.visualViewport.scale), 1);
        await page.close();
    });
}

// Safari zooms by gesture events of its own, which the page cancels.
test("Safari's zoom gestures are cancelled on the canvas and the pad", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=7", kTablet);
    const cancelled = await page.evaluate(() => ["screen", "pad"].flatMap((id) => ["gesturestart", "gesturechange"].map(
        (type) => {
            const event = new Event(type, { bubbles: true, cancelable: true });
            document.getElementById(id).dispatchEvent(event);
            return `${id} ${type} ${event.defaultPrevented}`;
        })));
    assert.deepEqual(cancelled, ["screen gesturestart true", "screen gesturechange true", "pad gesturestart true",
                                 "pad gesturechange true"]);
    await page.close();
});

test("a tap on the canvas is a key only where any key goes on", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=31337", kTablet);
    await game.tap(page, 32);
    await game.waitForKeyWait(page);
    // At the first question's answer a tap types nothing.
    await game.tap(page, 51);
    await untilAnswer(page);
    await game.tap(page, 32);
    await game.tap(page, 55);
    await page.waitForFunction(() => window.__tavlo.keys.length === 3);
    assert.deepEqual((await game.readRecord(page)).keys, [32, 51, 55]);
    await page.close();
});

test("Esc on the pad ends the game at the title, and Play again is tapped", async () => {
    const expected = game.headlessShots(game.keyCodes("\x1b"), 7);
    const { page } = await game.openGame(session.browser, session.server.address, "?time=7", kTablet);
    await game.tap(page, 27);
    assert.equal((await game.untilEnded(page)).code, 1);
    await page.getByRole("button", { name: "Play again" }).tap();
    await game.waitForKeyWait(page);
    const record = await game.readRecord(page);
    assert.equal(record.waits.length, 2, "the title again");
    assert.equal(game.differingPixels(record.waits[1], expected.images[0]), 0);
    await page.close();
});

test("with a mouse the pad shows by its button and plays", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=31337");
    assert.equal(await page.locator("#pad").isVisible(), false, "no pad on a screen without touch");
    await page.getByRole("button", { name: "Keypad" }).click();
    await page.locator("#screen").click();
    await game.waitForKeyWait(page);
    await page.getByRole("button", { name: "4", exact: true }).click();
    assert.equal((await game.untilEnded(page)).code, 1, "4 at the menu quits");
    assert.deepEqual((await game.readRecord(page)).keys, [32, 52]);
    await page.close();
});

// A child's burst of twelve taps in 0.7 s on the pad's Enter at a question:
// the first answers it, empty and so wrong, and the rest, going on after
// the correction has come, leave the correction on the screen; a tap after
// a rest goes on to the next question.
test("a burst of Enter taps after an empty answer leaves the correction shown", async () => {
    const time = 1735689600;
    const expected = game.headlessShots(game.keyCodes(" 1\n\n"), time);
    const [title, menu, question, correction, next] = expected.images;
    const { page } = await game.openGame(session.browser, session.server.address, `?time=${time}`, kTablet);
    await game.tap(page, 32);
    await game.waitForKeyWait(page);
    await game.tap(page, 49);
    await untilAnswer(page);

    const enter = await page.getByRole("button", { name: "Enter", exact: true }).boundingBox();
    for (let i = 0; i < 12; i += 1) {
        await page.touchscreen.tap(enter.x + enter.width / 2, enter.y + enter.height / 2);
        await page.waitForTimeout(58);
    }
    // The correction has come, and waits for its key.
    await page.waitForFunction(() => window.__tavlo.waits.at(-1).kind === "key" && window.TavloPage.awaitingKey(),
                               null, { polling: 10 });
    let record = await game.readRecord(page);
    assert.deepEqual(record.keys, [32, 49, 13], "only the first tap was taken");
    const shown = game.shownWaits(record);
    assert.equal(shown.length, 4);
    [title, menu, question, correction].forEach((image, i) => {
        assert.equal(game.differingPixels(shown[i], image), 0, `wait ${i + 1}`);
    });

    await page.waitForTimeout(1000);
    await game.tap(page, 13);
    await untilAnswer(page);
    record = await game.readRecord(page);
    assert.deepEqual(record.keys, [32, 49, 13, 13]);
    assert.equal(game.differingPixels(record.waits.at(-1), next), 0, "the next question");
    await page.close();
});
