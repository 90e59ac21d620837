// Whole games in the browser: at every wait the canvas equals the headless
// runner's shot of the same keys and time, and each answer's sound has ended
// before the next screen comes.
import assert from "node:assert/strict";
import { test } from "node:test";

import { kWholeGames as kGames } from "./cases.mjs";
import * as game from "./game_page.mjs";

const session = game.useBrowser();

for (const played of kGames) {
    test(`a whole game of ${played.name} shows what the headless runner shows`, async () => {
        const keys = game.keyCodes(played.keys);
        const expected = game.headlessShots(keys, played.time);
        const { page, messages } = await game.openGame(session.browser, session.server.address,
                                                       `?time=${played.time}`);
        await game.typeKeys(page, keys);
        const ended = await game.untilEnded(page);
        const record = await game.readRecord(page);

        assert.equal(ended.code, 1);
        assert.equal(expected.status, 1);
        assert.match(ended.status, /ended.*Play again/);
        game.assertShowsShots(game.shownWaits(record), expected.images);

        // Ten answers, ten sounds, each one over before the wait that follows it.
        assert.equal(record.sounds.length, 10, messages.join("\n"));
        if (played.sounds) {
            assert.deepEqual(record.sounds.map((s) => Math.round(s.duration * 2) / 2), played.sounds);
        }
        for (const sound of record.sounds) {
            assert.notEqual(sound.ended, null, "every sound ends");
            const next = record.waits.find((wait) => wait.at > sound.started);
            assert.ok(next.at >= sound.ended, `the screen after a sound waits for its end (${next.kind})`);
        }
        await page.close();
    });
}
