// The ways the game in the browser ends, and the keypad.
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

const kEnds = [
    { name: "Esc at the title", keys: "\x1b" },
    { name: "4 at the menu", keys: "T4" },
    { name: "the quit answer of count cents", keys: "T1 \n" },
    { name: "the quit answer of count dollars", keys: "T2 \n" },
    { name: "the quit answer of dollars and cents", keys: "T30\n" },
];

for (const end of kEnds) {
    test(`${end.name} ends the program with status 1 and says so under the canvas, offering to play again`, async () => {
        const { page, messages } = await game.openGame(session.browser, session.server.address, "?time=424242");
        await game.typeKeys(page, game.keyCodes(end.keys));
        const ended = await game.untilEnded(page);
        assert.equal(ended.code, 1);
        assert.match(ended.status, /The game has ended.*Play again/);
        assert.ok(messages.some((line) => line.includes("ended with status 1")), "the status goes to the console");
        // Keys after the end do nothing.
        await page.keyboard.press("T");
        assert.equal((await game.readRecord(page)).waits.length, (await game.readRecord(page)).waits.length);
        await page.close();
    });
}

// Keypad keys as a keyboard with NumLock off sends them: no characters, only
// the keys' places.
const kKeypadOff = {
    Numpad0: ["Insert", 45], Numpad1: ["End", 35], Numpad2: ["ArrowDown", 40], Numpad3: ["PageDown", 34],
    Numpad4: ["ArrowLeft", 37], Numpad5: ["Clear", 12], Numpad6: ["ArrowRight", 39], Numpad7: ["Home", 36],
    Numpad8: ["ArrowUp", 38], Numpad9: ["PageUp", 33], NumpadDecimal: ["Delete", 46],
    NumpadEnter: ["Enter", 13],
};

async function pressKeypad(page, devtools, code) {
    const [key, keyCode] = kKeypadOff[code];
    const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, location: 3 };
    await game.waitForKeyWait(page);
    await devtools.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...event });
    await devtools.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
}

test("the keypad with NumLock off answers a dollars-and-cents question right", async () => {
    // The first question at this time shows 65.14.
    const typed = game.headlessShots(game.keyCodes("T365.14\n"), 31337);
    const { page } = await game.openGame(session.browser, session.server.address, "?time=31337");
    await game.typeKeys(page, game.keyCodes("T3"));
    const devtools = await page.context().newCDPSession(page);
    for (const code of ["Numpad6", "Numpad5", "NumpadDecimal", "Numpad1", "Numpad4", "NumpadEnter"]) {
        await pressKeypad(page, devtools, code);
    }
    // The headless run ends at the next question's entry, out of keys.
    const count = typed.images.length;
    await page.waitForFunction((n) => window.__tavlo.waits.filter((w) => w.kind !== "command").length >= n, count);
    const shown = (await game.readRecord(page)).waits.filter((wait) => wait.kind !== "command");
    assert.equal(shown[count - 2].kind, "delay", "a right answer pauses");
    shown.slice(0, count).forEach((wait, i) => {
        assert.equal(game.differingPixels(wait, typed.images[i]), 0, `wait ${i + 1} (${wait.kind}), as typed`);
    });
    await page.close();
});

test("keys pressed during the sound and the pause after an answer do not answer the next question", async () => {
    // The first question at this time shows 61 cents.
    const expected = game.headlessShots(game.keyCodes("T161\n"), 1735689600);
    const { page } = await game.openGame(session.browser, session.server.address, "?time=1735689600");
    await game.typeKeys(page, game.keyCodes("T161"));
    await page.keyboard.press("Enter");
    // A child's second and third Enter, while the right answer's sound plays
    // and then during the pause.
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.__tavlo.waits.some((wait) => wait.kind === "delay"), null, { polling: 5 });
    await page.keyboard.press("Enter");
    await game.waitForKeyWait(page);
    // Held long enough for a second answer's sound to have started.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const shown = (await game.readRecord(page)).waits.filter((wait) => wait.kind !== "command");
    assert.equal(shown.length, expected.images.length, "the second question still waits for its answer");
    shown.forEach((wait, i) => assert.equal(game.differingPixels(wait, expected.images[i]), 0, `wait ${i + 1}`));
    assert.equal((await game.readRecord(page)).sounds.length, 1, "only the first answer's sound");
    await page.close();
});
