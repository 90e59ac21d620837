// The sounds the page makes for itself: what it hands to the browser's
// decoding for each sound is byte for byte the WAV file that the native
// build writes into its data folder, both when the sounds were made while
// the title waited and when a sound is made only as the game asks for it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { kWholeGames } from "./cases.mjs";
import * as game from "./game_page.mjs";

const session = game.useBrowser();

// Records, before the page's scripts run, every sound's name as the page
// starts it and the bytes handed to decodeAudioData (copied first: decoding
// takes them away).
function recordDecoding() {
    window.__tavloDecoded = [];
    window.__tavloSoundNames = [];
    const { decodeAudioData } = BaseAudioContext.prototype;
    BaseAudioContext.prototype.decodeAudioData = function (bytes, ...rest) {
        const copy = new Uint8Array(bytes.slice(0));
        let binary = "";
        for (let i = 0; i < copy.length; i += 0x8000) {
            binary += String.fromCharCode.apply(null, copy.subarray(i, i + 0x8000));
        }
        window.__tavloDecoded.push(btoa(binary));
        return decodeAudioData.call(this, bytes, ...rest);
    };
    window.addEventListener("tavlo-sound", (event) => {
        if (event.detail.phase === "start") window.__tavloSoundNames.push(event.detail.name);
    });
}

// The page's turns while the program waits for a key never come: only a
// key press ends the wait, so no sound is made before it is asked for.
function noTurnsWhileWaiting() {
    window.__tavloWaitsWithoutTurns = 0;
    let page;
    Object.defineProperty(window, "TavloPage", {
        configurable: true,
        get: () => page,
        set(value) {
            value.pressOrTurn = () => {
                window.__tavloWaitsWithoutTurns += 1;
                return value.pressArrived().then(() => 0);
            };
            page = value;
        },
    });
}

// A right answer, then a wrong one, and the next question.
const kCountCents = kWholeGames[0];
const kRightThenWrong = game.keyCodes("T1" + "62\b1\n" + "7\n ");

for (const { name, init } of [{ name: "made while the title waits", init: null },
                              { name: "made as the game asks for each", init: noTurnsWhileWaiting }]) {
    test(`the sounds ${name} are the build's WAV files, byte for byte`, async () => {
        const { page, messages } = await game.newGamePage(session.browser);
        await page.addInitScript(recordDecoding);
        if (init) await page.addInitScript(init);
        await game.loadGame(page, session.server.address, `?time=${kCountCents.time}`);
        await game.typeKeys(page, kRightThenWrong);
        await page.waitForFunction(() => window.__tavloDecoded.length >= 2 && window.TavloPage.awaitingKey());
        const { decoded, names, waitsWithoutTurns } = await page.evaluate(() => ({
            decoded: window.__tavloDecoded, names: window.__tavloSoundNames,
            waitsWithoutTurns: window.__tavloWaitsWithoutTurns }));
        // The program did wait for keys with its sounds still to make.
        if (init) assert.ok(waitsWithoutTurns > 0, "the title's wait went without turns");

        assert.deepEqual(names, ["pianorol.wav", "error.wav"], messages.join("\n"));
        assert.equal(decoded.length, 2);
        names.forEach((sound, i) => {
            const written = readFileSync(join(game.kBuild, "data", sound));
            const handed = Buffer.from(decoded[i], "base64");
            assert.equal(handed.length, written.length, `${sound}: its length`);
            assert.ok(handed.equals(written), `${sound}: the same bytes`);
        });
        assert.deepEqual(messages.filter((line) => line.startsWith("plany: ")), []);
        await page.close();
    });
}
