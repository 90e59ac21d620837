// Sound that never holds the game up: where the browser's audio never
// starts (no sound server: resume() neither resolves nor rejects), a sound
// never decodes or never ends, each sound is one line on the console and
// the game plays on, screen for screen as the headless runner; and the old
// webkitAudioContext, which decodes through callbacks only, plays every
// sound.
import assert from "node:assert/strict";
import { test } from "node:test";

import { kWholeGames } from "./cases.mjs";
import { engineOfRun, soundServerOfRun } from "./engines.mjs";
import * as game from "./game_page.mjs";

const session = game.useBrowser();
const engine = engineOfRun();

// The audio as a machine without a sound server has it: suspended, and
// resume() never settles.
function resumeNeverSettles() {
    const Base = window.AudioContext;
    window.AudioContext = class extends Base {
        constructor(...args) {
            super(...args);
            super.suspend();
        }

        resume() {
            return new Promise(() => {});
        }
    };
}

// Only the old prefixed interface, whose decodeAudioData takes callbacks
// and returns nothing.
function onlyWebkitAudioContext() {
    const Base = window.AudioContext;
    window.webkitAudioContext = class extends Base {
        decodeAudioData(bytes, decoded, failed) {
            if (typeof decoded !== "function") throw new TypeError("decodeAudioData needs its callbacks");
            super.decodeAudioData(bytes).then(decoded, failed);
            return undefined;
        }
    };
    delete window.AudioContext;
}

// Decoding that never ends.
function decodingNeverEnds() {
    BaseAudioContext.prototype.decodeAudioData = () => new Promise(() => {});
}

// Sounds that start and never end: no "ended" event reaches the page.
function soundsNeverEnd() {
    const { addEventListener } = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.addEventListener = function (type, ...rest) {
        if (type !== "ended") return addEventListener.call(this, type, ...rest);
        return undefined;
    };
}

const kCountCents = kWholeGames[0];
// The first two answers of the same game, one right and one wrong, and the
// next question.
const kTwoAnswers = { time: kCountCents.time, keys: "T1" + "62\b1\n" + "7\n ", sounds: [1, 0.5] };

// Each way the audio can be, where this run's engine has it: an init script
// that makes it so, or the engine's own browser without a sound server; the
// sounds that start, and the page's line for each sound that cannot play.
const kNoSound = /^plany: [^ ]+\.wav: the browser has not started audio$/;
const kAudios = [
    { name: "resume() never settles", engines: ["chromium"], init: resumeNeverSettles, played: kCountCents,
      started: false, line: kNoSound },
    { name: "there is no sound server", engines: ["firefox"], soundServer: "none", played: kCountCents,
      started: false, line: kNoSound },
    { name: "decoding never ends", engines: ["chromium"], init: decodingNeverEnds, played: kTwoAnswers,
      started: false, line: /^plany: [^ ]+\.wav: the browser has not decoded it in time$/ },
    { name: "a sound never ends", engines: ["chromium"], init: soundsNeverEnd, played: kTwoAnswers,
      started: true, line: /^plany: [^ ]+\.wav: the browser has not played it to its end in time$/ },
    { name: "only webkitAudioContext is there", engines: ["chromium"], init: onlyWebkitAudioContext,
      played: kCountCents, started: true, line: null },
];

for (const audio of kAudios) {
    if (!audio.engines.includes(engine) || (audio.soundServer && audio.soundServer !== soundServerOfRun())) continue;
    const { played } = audio;
    const whole = played === kCountCents;
    test(`where ${audio.name}, ${whole ? "a whole game plays to its report" : "the game goes on"} as the headless runner shows it`, async () => {
        const keys = game.keyCodes(played.keys);
        const expected = game.headlessShots(keys, played.time);
        const { page, messages } = await game.newGamePage(session.browser);
        if (audio.init) await page.addInitScript(audio.init);
        await game.loadGame(page, session.server.address, `?time=${played.time}`);
        await game.typeKeys(page, keys);
        const count = expected.images.length;
        if (whole) {
            const ended = await game.untilEnded(page);
            assert.equal(ended.code, expected.status);
        } else {
            await page.waitForFunction((n) => window.__tavlo.waits.filter((w) => w.kind !== "command").length >= n &&
                                       window.TavloPage.awaitingKey(), count);
        }
        const record = await game.readRecord(page);

        game.assertShowsShots(game.shownWaits(record), expected.images, { count });
        const soundLines = messages.filter((line) => line.startsWith("plany: "));
        if (audio.started) {
            assert.deepEqual(record.sounds.map((s) => Math.round(s.duration * 2) / 2), played.sounds);
        } else {
            assert.equal(record.sounds.length, 0, "no sound started");
        }
        if (audio.line) {
            assert.equal(soundLines.length, played.sounds.length, soundLines.join("\n"));
            for (const line of soundLines) assert.match(line, audio.line);
        } else {
            assert.ok(record.sounds.every((sound) => sound.ended !== null), "every sound ends");
            assert.deepEqual(soundLines, []);
        }
        await page.close();
    });
}
