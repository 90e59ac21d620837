// The page's language: ?lang=, else the browser's languages; <html lang>,
// the page's own words, the keypad's decimal sign and the game itself in
// that language.
import assert from "node:assert/strict";
import { test } from "node:test";

import { engineOfRun } from "./engines.mjs";
import * as game from "./game_page.mjs";

const session = game.useBrowser();
// A page's own languages are a Chromium page's alone here; the other
// engines take the language from ?lang=.
const kLocales = engineOfRun() === "chromium";

async function pageWords(page) {
    return page.evaluate(() => ({
        lang: document.documentElement.lang,
        language: window.TavloTexts.language,
        fullScreen: document.getElementById("fullscreen").textContent,
        keypad: document.getElementById("pad-toggle").textContent,
        decimalKey: document.querySelector('#pad [data-key="Decimal"]').textContent,
        decimalName: document.querySelector('#pad [data-key="Decimal"]').getAttribute("aria-label"),
    }));
}

const kChoices = [
    { name: "?lang=fr", query: "?lang=fr", locale: "en-CA", language: "fr" },
    { name: "?lang=en in a French browser", query: "?lang=en", locale: "fr-CA", language: "en" },
    { name: "a French browser", query: "", locale: "fr-CA", language: "fr" },
    { name: "a browser in French from France", query: "", locale: "fr-FR", language: "fr" },
    { name: "a German browser", query: "", locale: "de-DE", language: "en" },
    { name: "an unknown ?lang in a French browser", query: "?lang=de", locale: "fr-CA", language: "fr" },
];

for (const choice of kChoices) {
    const locale = kLocales ? { locale: choice.locale } : {};
    const skip = !kLocales && choice.locale !== "en-CA" && "the browser's language is set per page in Chromium only";
    test(`${choice.name} gives the page in ${choice.language}`, { skip }, async () => {
        const { page } = await game.openGame(session.browser, session.server.address, choice.query, locale);
        const words = await pageWords(page);
        assert.equal(words.lang, choice.language);
        assert.equal(words.language, choice.language);
        if (choice.language === "fr") {
            assert.deepEqual([words.fullScreen, words.keypad, words.decimalKey, words.decimalName],
                             ["Plein écran", "Pavé numérique", ",", "Virgule décimale"]);
        } else {
            assert.deepEqual([words.fullScreen, words.keypad, words.decimalKey, words.decimalName],
                             ["Full screen", "Keypad", ".", "Decimal"]);
        }
        await page.close();
    });
}

test("the game plays in French as the headless runner draws it with --lang fr, and its end line is French", async () => {
    // The first question at this time shows 65,14 $: right, with a decimal
    // comma; the second is answered wrong.
    const keys = game.keyCodes("T365,14\n1\n");
    const expected = game.headlessShots(keys, 31337, "fr");
    const english = game.headlessShots(keys, 31337, "en");
    const { page } = await game.openGame(session.browser, session.server.address, "?time=31337&lang=fr");
    await game.typeKeys(page, keys);
    const count = expected.images.length;
    await page.waitForFunction((n) => window.__tavlo.waits.filter((w) => w.kind !== "command").length >= n, count);
    const shown = game.shownWaits(await game.readRecord(page));
    shown.slice(0, count).forEach((wait, i) => {
        assert.equal(game.differingPixels(wait, expected.images[i]), 0, `wait ${i + 1} (${wait.kind})`);
    });
    assert.ok(game.differingPixels(shown[1], english.images[1]) > 0, "the French question differs from the English");
    await page.keyboard.press("Escape");
    const ended = await game.untilEnded(page);
    assert.match(ended.status, /^La partie est finie.*Rejouer/);
    await page.close();
});
