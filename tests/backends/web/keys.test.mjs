// The page's reading of the keyboard, from one table as the window's is:
// every key of the keypad with NumLock on and off, Control with a letter,
// and each modifier alone, each pressed through the browser and read back
// as the page describes it to the program (its kind, by the program's name
// for it, and its code) and as the codes the program takes at a wait.
import assert from "node:assert/strict";
import { test } from "node:test";

import * as game from "./game_page.mjs";

const session = game.useBrowser();

const kShift = 8;
const kControl = 2;
const kAlt = 1;

// The browser's virtual key codes of the keypad with NumLock on.
const kKeypadOn = {
    Numpad0: ["0", 96], Numpad1: ["1", 97], Numpad2: ["2", 98], Numpad3: ["3", 99], Numpad4: ["4", 100],
    Numpad5: ["5", 101], Numpad6: ["6", 102], Numpad7: ["7", 103], Numpad8: ["8", 104], Numpad9: ["9", 105],
    NumpadDecimal: [".", 110], NumpadAdd: ["+", 107], NumpadSubtract: ["-", 109], NumpadMultiply: ["*", 106],
    NumpadDivide: ["/", 111], NumpadEnter: ["Enter", 13], NumpadComma: [",", 194],
};
// And with NumLock off: no characters, only the keys' places.
const kKeypadOff = {
    Numpad0: ["Insert", 45], Numpad1: ["End", 35], Numpad2: ["ArrowDown", 40], Numpad3: ["PageDown", 34],
    Numpad4: ["ArrowLeft", 37], Numpad5: ["Clear", 12], Numpad6: ["ArrowRight", 39], Numpad7: ["Home", 36],
    Numpad8: ["ArrowUp", 38], Numpad9: ["PageUp", 33], NumpadDecimal: ["Delete", 46],
};
const kKeypadCodes = {
    NumpadDecimal: 46, NumpadComma: 46, NumpadAdd: 43, NumpadSubtract: 45, NumpadMultiply: 42, NumpadDivide: 47,
    NumpadEnter: 13,
};

function keypad(code, [key, virtual], numLock) {
    const typed = kKeypadCodes[code] ?? 48 + Number(code.slice(-1));
    return { name: `${code} with NumLock ${numLock}`, event: { key, code, windowsVirtualKeyCode: virtual, location: 3 },
             kind: "Character", code: typed, codes: [typed] };
}

function controlWith(letter, modifiers = kControl) {
    const code = "Key" + letter.toUpperCase();
    return { name: `Control-${letter}${modifiers & kShift ? " with Shift" : ""}`,
             event: { key: letter, code, modifiers, windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0) },
             kind: "Character", code: letter.toUpperCase().charCodeAt(0) - 64,
             codes: [letter.toUpperCase().charCodeAt(0) - 64] };
}

function alone(key, code, virtual, modifiers = 0, location = 1) {
    return { name: `${key} alone`, event: { key, code, modifiers, windowsVirtualKeyCode: virtual, location },
             kind: "Modifier", code: 0, codes: [] };
}

// In the order the program meets them: the title takes any key, the menu
// passes over all but 1 to 4, and after 1 (count cents) the answer takes
// digits; none of them ends the game.
const kChoices = ["Numpad1", "Numpad2", "Numpad3", "Numpad4"];
const kTable = [
    alone("Shift", "ShiftLeft", 16, kShift),
    alone("Control", "ControlRight", 17, kControl, 2),
    alone("Alt", "AltLeft", 18, kAlt),
    alone("AltGraph", "AltRight", 225, 0, 2),
    alone("Meta", "MetaLeft", 91),
    alone("CapsLock", "CapsLock", 20, 0, 0),
    alone("NumLock", "NumLock", 144, 0, 0),
    controlWith("a"),
    controlWith("c"),
    controlWith("m"),
    controlWith("z"),
    controlWith("C", kControl | kShift),
    { name: "F2, a key with no character", event: { key: "F2", code: "F2", windowsVirtualKeyCode: 113, location: 0 },
      kind: "NoCharacter", code: 0, codes: [0] },
    ...Object.entries(kKeypadOn).filter(([code]) => !kChoices.includes(code)).map(([c, k]) => keypad(c, k, "on")),
    ...Object.entries(kKeypadOff).filter(([code]) => !kChoices.includes(code)).map(([c, k]) => keypad(c, k, "off")),
    ...kChoices.map((code) => keypad(code, kKeypadOn[code], "on")),
    ...kChoices.map((code) => keypad(code, kKeypadOff[code], "off")),
];

// Control-Y marks where each row's codes end: a key every wait takes and no
// answer keeps (Tab would move the focus off the game).
const kMarker = { key: "y", code: "KeyY", modifiers: kControl, windowsVirtualKeyCode: 89 };
const kMarkerCode = 25;

async function press(devtools, event) {
    await devtools.send("Input.dispatchKeyEvent", { type: "rawKeyDown", modifiers: 0, ...event });
    await devtools.send("Input.dispatchKeyEvent", { type: "keyUp", modifiers: 0, ...event });
}

test("each key of the keypad, Control with a letter and each modifier alone read as in the window", async () => {
    const { page } = await game.openGame(session.browser, session.server.address, "?time=31337");
    const devtools = await page.context().newCDPSession(page);
    // Each press the program takes from the page, as the page describes it.
    await page.evaluate(() => {
        const kinds = Object.fromEntries(Object.entries(window.TavloPage.programKinds.pressKinds)
            .map(([name, number]) => [number, name]));
        const take = window.TavloPage.takePress;
        window.__presses = [];
        window.TavloPage.takePress = () => {
            const press = take();
            if (press) window.__presses.push({ kind: kinds[press.kind], code: press.code });
            return press;
        };
    });
    const read = [];
    for (const row of kTable) {
        await game.waitForKeyWait(page);
        // Only the codes are read back: the whole record holds a canvas for
        // every wait, and grows with each row.
        const from = await page.evaluate(() => window.__tavlo.keys.length);
        const described = await page.evaluate(() => window.__presses.length);
        await press(devtools, row.event);
        // The marker after each key.
        await game.waitForKeyWait(page);
        await press(devtools, kMarker);
        await page.waitForFunction(([n, marker]) => window.__tavlo.keys.slice(n).includes(marker),
                                   [from, kMarkerCode], { polling: 5 });
        const keys = await page.evaluate((n) => window.__tavlo.keys.slice(n), from);
        const [{ kind, code }] = await page.evaluate((n) => window.__presses.slice(n), described);
        read.push({ name: row.name, kind, code, codes: keys.slice(0, keys.indexOf(kMarkerCode)) });
    }
    assert.deepEqual(read, kTable.map(({ name, kind, code, codes }) => ({ name, kind, code, codes })));
    assert.equal((await game.readRecord(page)).ended, null, "the game goes on");
    await page.close();
});

// The page sets up its controls just after the title's first frame; what
// comes at the title before that is the game's or the control's as after.
// Each case runs in the title's first wait (its event), before the set-up.
async function atTheTitleBeforeTheSetUp(what) {
    const { page } = await game.newGamePage(session.browser);
    await page.addInitScript((done) => {
        window.addEventListener("tavlo-wait", () => {
            window.__setUpAtTheTitle = window.TavloPage.controlsSetUp;
            if (done === "a key") {
                window.dispatchEvent(new KeyboardEvent("keydown", { key: " ", code: "Space", bubbles: true }));
            } else {
                document.getElementById("record").focus();
            }
        }, { once: true });
    }, what);
    await game.loadGame(page, session.server.address, "?time=31337");
    assert.equal(await page.evaluate(() => window.__setUpAtTheTitle), false, "before the controls were set up");
    return page;
}

test("a key pressed at the title before the page's controls are set up goes to the game", async () => {
    const page = await atTheTitleBeforeTheSetUp("a key");
    await page.waitForFunction(() => window.__tavlo.waits.length >= 2, null, { polling: 5 });
    assert.deepEqual(await page.evaluate(() => window.__tavlo.keys), [32]);
    assert.deepEqual(await page.evaluate(() => window.__tavlo.waits.map((wait) => wait.kind)), ["key", "choice"]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "then the game has the focus");
    await page.close();
});

test("a control that has the focus before the page's controls are set up keeps it", async () => {
    const page = await atTheTitleBeforeTheSetUp("the focus on a control");
    assert.equal(await page.evaluate(() => document.activeElement.id), "record");
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => document.getElementById("record-dialog").open), true,
                 "and it works");
    assert.deepEqual(await page.evaluate(() => window.__tavlo.keys), [], "the game took no key");
    await page.close();
});

test("a page whose kinds of key press differ from the program's refuses to play", async () => {
    const page = await session.browser.newPage();
    const messages = [];
    page.on("console", (message) => messages.push(message.text()));
    // The page's scripts are written into the page itself.
    await page.route((url) => url.pathname === "/" || url.pathname.endsWith("/index.html"), async (route) => {
        const original = await (await route.fetch()).text();
        const changed = original.replace(/"NoCharacter",\s*"Modifier"\]/, '"NoCharacter","Modifier","Paste"]');
        assert.notEqual(changed, original, "the page's list of kinds is where this test looks for it");
        await route.fulfill({ body: changed, contentType: "text/html" });
    });
    const ended = new Promise((resolve) => page.exposeFunction("tavloEnded", resolve));
    await page.addInitScript(() => {
        window.addEventListener("tavlo-end", (event) => window.tavloEnded(event.detail.code));
    });
    await page.goto(session.server.address);
    assert.equal(await ended, 2);
    assert.ok(messages.some((line) => line.includes("the program has no key press kind Paste")), messages.join("\n"));
    // And the check names what either side lacks.
    const problems = await page.evaluate(() => window.TavloPage.disagreement(
        { pressKinds: { Typing: 0, Character: 1, NoCharacter: 2 }, waitKinds: { Key: 0, Line: 1, Number: 2,
          Delay: 3, Command: 4, Pause: 5 } }));
    assert.match(problems, /the program has no key press kind Modifier/);
    assert.match(problems, /the page has no wait kind Pause/);
    await page.close();
});
