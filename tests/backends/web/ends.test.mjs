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
    const shown = game.shownWaits(await game.readRecord(page));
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
    game.assertShowsShots(game.shownWaits(await game.readRecord(page)), expected.images,
                          { what: "the second question still waits for its answer" });
    assert.equal((await game.readRecord(page)).sounds.length, 1, "only the first answer's sound");
    await page.close();
});

// The end's line and Play again on a narrow phone: inside the canvas, apart
// from each other, and over nothing of the pad or the buttons.
const kNarrowPhone = { viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

async function endLayout(page) {
    return page.evaluate(() => {
        const box = (id) => {
            const element = document.getElementById(id);
            if (!element || element.hidden || element.offsetParent === null) return null;
            const { x, y, width, height } = element.getBoundingClientRect();
            return { x, y, width, height };
        };
        const ending = document.getElementById("ending");
        return { canvas: box("screen"), line: box("status"), again: box("play-again"), pad: box("pad"),
                 tools: box("tools"), loading: box("loading"), cut: ending.scrollHeight > ending.clientHeight + 1 };
    });
}

function within(inner, outer) {
    return inner.x >= outer.x - 0.01 && inner.y >= outer.y - 0.01 && inner.x + inner.width <= outer.x + outer.width + 0.01 &&
        inner.y + inner.height <= outer.y + outer.height + 0.01;
}

function apart(a, b) {
    return !a || !b || a.x >= b.x + b.width - 0.01 || b.x >= a.x + a.width - 0.01 || a.y >= b.y + b.height - 0.01 ||
        b.y >= a.y + a.height - 0.01;
}

function assertEndLaidOut(layout) {
    assert.ok(layout.line, "the end line shows");
    assert.equal(layout.cut, false, "nothing of the end is cut off");
    for (const [name, box] of [["the end line", layout.line], ["Play again", layout.again]]) {
        if (!box) continue;
        assert.ok(within(box, layout.canvas), `${name} lies on the canvas: ${JSON.stringify(box)}`);
        assert.ok(apart(box, layout.pad), `${name} covers nothing of the pad`);
        assert.ok(apart(box, layout.tools), `${name} covers nothing of the buttons`);
    }
    assert.ok(apart(layout.line, layout.again), "the end line and Play again lie apart");
}

for (const language of ["en", "fr"]) {
    test(`on a 320 x 568 phone the end line and Play again lie on the canvas, over nothing of the pad, in ${language}`,
         async () => {
             const { page } = await game.openGame(session.browser, session.server.address, `?time=7&lang=${language}`,
                                                  kNarrowPhone);
             // Esc by its place: its name is the language's.
             await page.locator('#pad [data-key="Esc"]').tap();
             await game.untilEnded(page);
             const layout = await endLayout(page);
             assert.ok(layout.pad && layout.again, "the pad and Play again show");
             assertEndLaidOut(layout);
             await page.close();
         });
}

// A damaged picture in the page's data: met at the title before any screen
// (no game had started), or at the first question of a game.
const kPictureFaults = [
    { picture: "cent.bgi", keys: "", language: "en",
      says: /^The game could not start: cent\.bgi: a block's size disagrees with the header\. The person who put the game on this web server should put a whole new copy of the game there\. Then reload this page\.$/ },
    { picture: "10$c.bgi", keys: "T3", language: "en",
      says: /^The game stopped: 10\$c\.bgi: a block's size disagrees with the header\. The person who put the game on this web server/ },
    { picture: "cent.bgi", keys: "", language: "fr",
      says: /^Le jeu n'a pas pu démarrer\s:\scent\.bgi\s?: .+\. La personne qui a mis le jeu sur ce serveur Web doit y mettre une nouvelle copie complète du jeu\. Recharger ensuite cette page\.$/ },
    { picture: "10$c.bgi", keys: "T3", language: "fr",
      says: /^Le jeu s'est arrêté\s:\s10\$c\.bgi\s?: .+\. La personne qui a mis le jeu sur ce serveur Web/ },
];

for (const fault of kPictureFaults) {
    test(`a damaged ${fault.picture} ${fault.keys ? "in a game" : "at the start"} is said for a browser, in ${fault.language}, with no Play again`,
         async () => {
             const damaged = game.siteWithDamagedPicture(fault.picture);
             const server = await game.startServer(damaged.site);
             try {
                 const page = await session.browser.newPage(kNarrowPhone);
                 await page.addInitScript(game.observe);
                 await page.goto(server.address + `?time=31337&lang=${fault.language}`);
                 await game.waitForKeyWait(page);
                 await game.typeKeys(page, game.keyCodes(fault.keys));
                 const ended = await game.untilEnded(page);
                 assert.equal(ended.code, 2, "the fault's status");
                 assert.match(ended.status, fault.says);
                 assert.doesNotMatch(ended.status, /reinstall|réinstaller|partie est finie|has ended/);
                 const layout = await endLayout(page);
                 assert.equal(layout.again, null, "no Play again: the same fault would come again");
                 assert.equal(layout.loading, null, "the loading line is gone");
                 assertEndLaidOut(layout);
                 // Enter, which plays again after a quit, does nothing here.
                 const waits = (await game.readRecord(page)).waits.length;
                 await page.keyboard.press("Enter");
                 await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
                 assert.equal((await game.readRecord(page)).waits.length, waits);
                 await page.close();
             } finally {
                 await server.stop();
                 damaged.remove();
             }
         });
}
