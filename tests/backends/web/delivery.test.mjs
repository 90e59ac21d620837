// How the page reaches the browser: the loading line, each download fault
// said on the page, the service worker's offline copy and its replacement
// by a new build, and the one-file build opened from a disk.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, truncateSync, unlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

import { engineOfRun, launchEngine } from "./engines.mjs";
import * as game from "./game_page.mjs";

const kTime = 1735689600;
const kPageFolder = new URL("../../../src/backends/web/page/", import.meta.url).pathname;
const kMakePage = new URL("../../../src/backends/web/make_page.mjs", import.meta.url).pathname;

let browser;
const folders = [];
// The run's engine (TAVLO_ENGINE); what only Playwright can do here is
// Chromium's alone, and skips elsewhere with its reason.
const engine = engineOfRun();
const onlyChromium = (reason) => engine !== "chromium" && reason;

before(async () => {
    browser = await launchEngine(engine);
});
after(async () => {
    await browser?.close();
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
});

// A copy of the built site to change, without its one-file build.
function siteCopy() {
    const folder = mkdtempSync(join(tmpdir(), "tavlo-site-"));
    folders.push(folder);
    cpSync(game.kSite, folder, { recursive: true, filter: (source) => !source.endsWith("tavlo-penka.html") });
    return folder;
}

// The title, the menu and the first count-cents question: what the headless
// runner shows for the same keys.
async function playOneQuestion(page) {
    const keys = game.keyCodes("T1");
    const expected = game.headlessShots(keys, kTime);
    await game.typeKeys(page, keys);
    await game.waitForKeyWait(page);
    const shown = game.shownWaits(await game.readRecord(page));
    assert.ok(shown.length >= 3 && expected.images.length >= 3, `${shown.length} screens shown`);
    for (let i = 0; i < 3; ++i) {
        assert.equal(game.differingPixels(shown[i], expected.images[i]), 0, `screen ${i + 1} (${shown[i].kind})`);
    }
}

// Whether an element of the page shows, and its text as shown; in any
// engine.
function isShown(page, id) {
    return page.evaluate((name) => {
        const element = document.getElementById(name);
        return element !== null && element.getClientRects().length > 0 &&
            getComputedStyle(element).visibility !== "hidden";
    }, id);
}

function shownText(page, id) {
    return page.evaluate((name) => document.getElementById(name).innerText, id);
}

async function faultOf(page) {
    await page.waitForFunction(() => {
        const fault = document.getElementById("fault");
        return fault !== null && fault.getClientRects().length > 0 && getComputedStyle(fault).visibility !== "hidden";
    });
    return shownText(page, "fault");
}

// Each download fault, said in the page's language with what to do: by a
// change to the site's files, or by what the server answers (`route`).
const kAgain = {
    en: /Put every file of the game's folder on the web server again, then reload the page\./,
    fr: /Remettre tous les fichiers du dossier du jeu sur le serveur Web, puis recharger la page\./,
};
const kFaults = [
    { name: "a missing data file", change: (site) => unlinkSync(join(site, "tavlo-penka.data")),
      en: /tavlo-penka\.data did not download: the server answered 404 Not Found\./,
      fr: /tavlo-penka\.data ne s'est pas téléchargé\s:\sle serveur a répondu 404 Introuvable\./, remedy: kAgain },
    { name: "a truncated data file", change: (site) => truncateSync(join(site, "tavlo-penka.data"), 50000),
      en: /tavlo-penka\.data is damaged: it has 50,000 bytes where this build's has [0-9]{2,3},[0-9]{3}\./,
      fr: /tavlo-penka\.data est abîmé\s:\sil a 50\s000\soctets, celui de cette version en a [0-9]{2,3}\s[0-9]{3}\./,
      remedy: kAgain },
    // With no type named, the bytes are the cause.
    { name: "a data file cut short and sent with no type", route: [/tavlo-penka\.data/, async (route) => {
        const response = await route.fetch();
        const headers = Object.fromEntries(Object.entries(response.headers())
            .filter(([name]) => !["content-type", "content-length", "content-encoding"].includes(name)));
        await route.fulfill({ status: 200, headers, body: (await response.body()).subarray(0, 50000) });
    }], en: /tavlo-penka\.data is damaged: it has 50,000 bytes where this build's has [0-9]{2,3},[0-9]{3}\./,
      fr: /tavlo-penka\.data est abîmé\s:\sil a 50\s000\soctets, celui de cette version en a [0-9]{2,3}\s[0-9]{3}\./,
      remedy: kAgain },
    { name: "a data file of the right length with other bytes", change: (site) => {
        const name = join(site, "tavlo-penka.data");
        const bytes = readFileSync(name);
        bytes[bytes.length - 100] ^= 0xff;
        writeFileSync(name, bytes);
    }, en: /tavlo-penka\.data is damaged: its bytes differ from this build's/,
      fr: /tavlo-penka\.data est abîmé\s:\sses octets diffèrent de ceux de cette version/, remedy: kAgain },
    { name: "a missing WebAssembly file", change: (site) => unlinkSync(join(site, "tavlo-penka.wasm")),
      en: /tavlo-penka\.wasm did not download: the server answered 404 Not Found/,
      fr: /tavlo-penka\.wasm ne s'est pas téléchargé\s:\sle serveur a répondu 404 Introuvable/, remedy: kAgain },
    // The WebAssembly compiles as it streams in: its checks still come first.
    { name: "a truncated WebAssembly file", change: (site) => truncateSync(join(site, "tavlo-penka.wasm"), 60000),
      en: /tavlo-penka\.wasm is damaged: it has 60,000 bytes where this build's has [0-9]{2,3},[0-9]{3}\./,
      fr: /tavlo-penka\.wasm est abîmé\s:\sil a 60\s000\soctets, celui de cette version en a [0-9]{2,3}\s[0-9]{3}\./,
      remedy: kAgain },
    { name: "a WebAssembly file of the right length with other bytes", change: (site) => {
        const name = join(site, "tavlo-penka.wasm");
        const bytes = readFileSync(name);
        bytes[Math.floor(bytes.length / 2)] ^= 0xff;
        writeFileSync(name, bytes);
    }, en: /tavlo-penka\.wasm is damaged: its bytes differ from this build's/,
      fr: /tavlo-penka\.wasm est abîmé\s:\sses octets diffèrent de ceux de cette version/, remedy: kAgain },
    { name: "a truncated game script", change: (site) => truncateSync(join(site, "tavlo-penka.js"), 1000),
      en: /tavlo-penka\.js is damaged: it has 1,000 bytes where this build's has [0-9]{2,3},[0-9]{3}\./,
      fr: /tavlo-penka\.js est abîmé\s:\sil a 1\s000\soctets, celui de cette version en a [0-9]{2,3}\s[0-9]{3}\./,
      remedy: kAgain },
    // The browser checks the game's script against the build's digest and
    // refuses it; the page's own download says why.
    { name: "a game script of the right length with other bytes", change: (site) => {
        const name = join(site, "tavlo-penka.js");
        const bytes = readFileSync(name);
        const at = bytes.indexOf("TavloGame");
        bytes[at] = "X".charCodeAt(0);
        writeFileSync(name, bytes);
    }, en: /tavlo-penka\.js is damaged: its bytes differ from this build's/,
      fr: /tavlo-penka\.js est abîmé\s:\sses octets diffèrent de ceux de cette version/, remedy: kAgain },
    // Whole and of the right type, but the page may not run it: a content
    // security policy of the server's that allows only the page's own
    // scripts in it.
    { name: "a game script the page's security policy refuses", route: [/\/\?time=/, async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(),
                                                   "content-security-policy": "script-src 'unsafe-inline' 'wasm-unsafe-eval'" } });
    }], en: /The file tavlo-penka\.js did not run in this browser\./,
      fr: /Le fichier tavlo-penka\.js n'a pas pu s'exécuter dans ce navigateur\./, remedy: kAgain },
    { name: "a missing game script", change: (site) => unlinkSync(join(site, "tavlo-penka.js")),
      en: /tavlo-penka\.js did not download: the server answered 404 Not Found/,
      fr: /tavlo-penka\.js ne s'est pas téléchargé\s:\sle serveur a répondu 404 Introuvable/, remedy: kAgain },
    { name: "a server whose answers have no status phrase", route: [/tavlo-penka\.wasm/, async (route) => {
        await route.fulfill({ status: 503, body: "" });
    }], en: /tavlo-penka\.wasm did not download: the server answered 503 Service Unavailable\./,
      fr: /tavlo-penka\.wasm ne s'est pas téléchargé\s:\sle serveur a répondu 503 Service indisponible\./,
      remedy: kAgain },
    { name: "the game script sent as plain text that must not be sniffed", route: [/tavlo-penka\.js/, async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(), "content-type": "text/plain",
                                                    "x-content-type-options": "nosniff" } });
    }], en: /The web server sent tavlo-penka\.js as text\/plain, where text\/javascript is needed\./,
      fr: /Le serveur Web a envoyé tavlo-penka\.js avec le type text\/plain, alors qu'il faut le type text\/javascript\./,
      remedy: { en: /Set the web server to send tavlo-penka\.js with the type text\/javascript, then reload the page\./,
                fr: /Régler le serveur Web pour qu'il envoie tavlo-penka\.js avec le type text\/javascript, puis recharger la page\./ } },
    ...[["WebAssembly", "tavlo-penka.wasm", "application/wasm"], ["data", "tavlo-penka.data", "application/octet-stream"]]
        .map(([what, file, needed]) => ({
            name: `a web page sent in place of the ${what} file`,
            route: [new RegExp(file.replace(".", "\\.")), async (route) => {
                await route.fulfill({ status: 200, contentType: "text/html", body: "<!DOCTYPE html><title>Home</title>" });
            }],
            en: new RegExp(`The web server sent ${file.replace(".", "\\.")} as text/html, where ${needed} is needed\\.`),
            fr: new RegExp(`Le serveur Web a envoyé ${file.replace(".", "\\.")} avec le type text/html, alors qu'il faut le type ${needed}\\.`),
            remedy: { en: new RegExp(`Set the web server to send ${file.replace(".", "\\.")} with the type ${needed}`),
                      fr: new RegExp(`Régler le serveur Web pour qu'il envoie ${file.replace(".", "\\.")} avec le type ${needed}`) },
        })),
];

const kCouldNotStart = { en: /The game could not start\./, fr: /Le jeu n'a pas pu démarrer\./ };

for (const fault of kFaults) {
    for (const language of ["en", "fr"]) {
        test(`${fault.name} is said on the page as a download fault, with what to do, in ${language}`, async () => {
            const site = fault.change ? siteCopy() : game.kSite;
            fault.change?.(site);
            const server = await game.startServer(site);
            const context = await browser.newContext();
            try {
                const page = await context.newPage();
                if (fault.route) await page.route(...fault.route);
                await page.goto(server.address + `?time=${kTime}&lang=${language}`);
                const text = await faultOf(page);
                assert.match(text, kCouldNotStart[language]);
                assert.match(text, fault[language]);
                assert.match(text, fault.remedy[language]);
                assert.equal(await shownText(page, "loading"), "", "the loading line is gone");
                assert.equal(await page.evaluate(() => window.TavloPage.awaitingKey()), false, "the game never started");
                assert.equal(await isShown(page, "tools"), false, "no button that would do nothing");
            } finally {
                await context.close();
                await server.stop();
            }
        });
    }
}

for (const language of ["en", "fr"]) {
    test(`a browser without WebAssembly is told so before anything downloads, in ${language}`, async () => {
        const server = await game.startServer();
        const context = await browser.newContext();
        try {
            const page = await context.newPage();
            await page.addInitScript(() => { delete window.WebAssembly; });
            const asked = [];
            page.on("request", (request) => asked.push(request.url()));
            await page.goto(server.address + `?time=${kTime}&lang=${language}`);
            const text = await faultOf(page);
            assert.match(text, kCouldNotStart[language]);
            assert.match(text, language === "en"
                ? /This browser cannot run the game: it has no WebAssembly, or WebAssembly is turned off in its settings\./
                : /Ce navigateur ne peut pas faire fonctionner le jeu\s:\sil n'a pas WebAssembly, ou WebAssembly est désactivé/);
            assert.doesNotMatch(text, /ReferenceError/);
            // The page's first frames, in which the downloads would start.
            await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
            assert.deepEqual(asked.filter((url) => /tavlo-penka\.(js|wasm|data)/.test(url)), [], "nothing of the game asked for");
        } finally {
            await context.close();
            await server.stop();
        }
    });
}

test("the build lays a brotli and a gzip copy beside each file that compresses, each decoding to its file", () => {
    const names = readdirSync(game.kSite);
    const compressible = names.filter((name) => /\.(html|js|wasm|data|webmanifest)$/.test(name));
    for (const name of ["index.html", "tavlo-penka.js", "tavlo-penka.wasm", "tavlo-penka.data", "tavlo-penka.html"]) {
        assert.ok(compressible.includes(name), `${name} is in the site`);
    }
    for (const name of compressible) {
        const bytes = readFileSync(join(game.kSite, name));
        for (const [suffix, decode] of [[".br", brotliDecompressSync], [".gz", gunzipSync]]) {
            assert.ok(names.includes(name + suffix), `${name}${suffix}`);
            const packed = readFileSync(join(game.kSite, name + suffix));
            assert.ok(packed.length < bytes.length, `${name}${suffix}: ${packed.length} bytes for ${bytes.length}`);
            assert.ok(decode(packed).equals(bytes), `${name}${suffix} decodes to ${name}`);
        }
    }
    assert.equal(names.filter((name) => name.endsWith(".png.br") || name.endsWith(".png.gz")).length, 0, "PNG is left alone");
});

test("the page's scripts are minified, each with a source map that holds it as written", () => {
    const page = readFileSync(join(game.kSite, "index.html"), "utf8");
    for (const name of ["tavlo-loader.js", "tavlo-page.js", "tavlo-texts.js", "tavlo-language.js"]) {
        const written = readFileSync(join(kPageFolder, name), "utf8");
        assert.ok(!page.includes(written.split("\n").find((line) => line.startsWith("//"))), `${name}'s comments are gone`);
        assert.match(page, new RegExp(`//# sourceMappingURL=${name.replace(".", "\\.")}\\.map`));
        const map = JSON.parse(readFileSync(join(game.kSite, `${name}.map`), "utf8"));
        assert.deepEqual(map.sourcesContent, [written], `${name}.map holds the script as written`);
    }
    const script = readFileSync(join(game.kSite, "tavlo-penka.js"), "utf8");
    const map = JSON.parse(readFileSync(join(game.kSite, "tavlo-penka.js.map"), "utf8"));
    assert.ok(map.sourcesContent[0].length > script.length * 1.2,
              `the game's script: ${script.length} characters, as emcc wrote it ${map.sourcesContent[0].length}`);
});

test("without JavaScript only the line that says so shows, in both languages, and no button", {
    skip: onlyChromium("JavaScript is turned off for a page through Playwright alone"),
}, async () => {
    const server = await game.startServer();
    const context = await browser.newContext({ javaScriptEnabled: false });
    try {
        const page = await context.newPage();
        await page.goto(server.address);
        const line = page.locator("noscript p");
        assert.ok(await line.isVisible(), "the line without JavaScript");
        assert.match(await line.innerText(), /needs JavaScript[\s\S]*a besoin de JavaScript/);
        for (const selector of ["#tools", "#fullscreen", "#pad-toggle", "#play-again"]) {
            assert.equal(await page.locator(selector).isVisible(), false, `${selector} is hidden`);
        }
    } finally {
        await context.close();
        await server.stop();
    }
});

test("while the data downloads, the page says how many bytes have come", async () => {
    const server = await game.startServer();
    const context = await browser.newContext();
    try {
        const page = await context.newPage();
        await page.addInitScript(game.observe);
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await page.route(/tavlo-penka\.data/, async (route) => {
            await held;
            await route.continue();
        });
        await page.goto(server.address + `?time=${kTime}`, { waitUntil: "commit" });
        await page.waitForFunction(() => /[1-9][0-9]* KB of/.test(document.getElementById("loading").textContent));
        const text = await shownText(page, "loading");
        const [, received, total] = /^Loading the game: \s*([0-9,]+) KB of ([0-9,]+) KB\.$/.exec(text) ?? [];
        assert.ok(total, `the loading line: ${text}`);
        assert.ok(Number(received.replace(/,/g, "")) < Number(total.replace(/,/g, "")), text);
        release();
        await game.waitForKeyWait(page);
        assert.equal(await shownText(page, "loading"), "", "gone once the title shows");
    } finally {
        await context.close();
        await server.stop();
    }
});

const kFromADisk = {
    en: [/opened from a folder on a disk/,
         /Open the file tavlo-penka\.html of the same folder instead: it is the whole game in one file\. Or put the folder on a web server and open the game from its address\./],
    fr: [/ouverte à partir d'un dossier sur un disque/,
         /Ouvrir plutôt le fichier tavlo-penka\.html du même dossier\s:\sc'est le jeu entier en un seul fichier\. Ou mettre le dossier sur un serveur Web et ouvrir le jeu à son adresse\./],
};

for (const language of ["en", "fr"]) {
    test(`the page opened from a disk says to use the one file or a web server, in ${language}`, async () => {
        const page = await browser.newPage();
        try {
            await page.goto(pathToFileURL(join(game.kSite, "index.html")).href + `?lang=${language}`);
            const text = await faultOf(page);
            for (const says of kFromADisk[language]) assert.match(text, says);
            assert.doesNotMatch(text, /tools\/web|\bsh\b/, "nothing a developer would type");
        } finally {
            await page.close();
        }
    });
}

test("the one file opened from a disk plays a question as the headless runner shows it", async () => {
    // From a folder of its own, with nothing beside it.
    const folder = mkdtempSync(join(tmpdir(), "tavlo-usb-"));
    folders.push(folder);
    cpSync(join(game.kSite, "tavlo-penka.html"), join(folder, "tavlo-penka.html"));
    const { page, messages } = await game.openGame(browser, pathToFileURL(join(folder, "tavlo-penka.html")).href,
                                                   `?time=${kTime}`);
    try {
        await playOneQuestion(page);
        assert.equal(await isShown(page, "fault"), false, messages.join("\n"));
    } finally {
        await page.close();
    }
});

// Waits until the service worker of the page's build has taken it over.
async function untilKeptOffline(page) {
    return page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) {
            await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve,
                                                                                    { once: true }));
        }
        return caches.keys();
    });
}

// The WebAssembly compiles as it comes where the server names its type,
// and through a stream of the page's where it does not; a page with a
// security policy that allows its own address's scripts runs the game.
const kServedOtherwise = [
    { name: "a WebAssembly file sent with a type other than its own", route: [/tavlo-penka\.wasm/, async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(), "content-type": "application/octet-stream" } });
    }] },
    { name: "a page whose security policy allows only its own scripts", route: [/\/\?time=/, async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(),
                                                   "content-security-policy": "script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'" } });
    }] },
];
for (const served of kServedOtherwise) {
    test(`${served.name} still plays a question as the headless runner shows it`, async () => {
        const server = await game.startServer();
        const context = await browser.newContext();
        try {
            const page = await context.newPage();
            await page.route(...served.route);
            await page.addInitScript(game.observe);
            await page.goto(server.address + `?time=${kTime}`);
            await game.waitForKeyWait(page);
            await playOneQuestion(page);
        } finally {
            await context.close();
            await server.stop();
        }
    });
}

test("after one visit the game loads and plays with the server stopped", async () => {
    const site = siteCopy();
    const server = await game.startServer(site);
    const context = await browser.newContext();
    try {
        const page = await context.newPage();
        await page.addInitScript(game.observe);
        await page.goto(server.address + `?time=${kTime}`);
        await game.waitForKeyWait(page);
        const id = JSON.parse(readFileSync(join(site, "index.html"), "utf8")
            .match(/<script id="tavlo-build" type="application\/json">(.*?)<\/script>/)[1]).id;
        assert.deepEqual(await untilKeptOffline(page), [`tavlo-penka-${id}`]);
        await server.stop();

        await page.reload();
        await game.waitForKeyWait(page);
        await playOneQuestion(page);
    } finally {
        await context.close();
    }
});

test("a new build replaces the kept one on the next visit", async () => {
    const site = siteCopy();
    const server = await game.startServer(site);
    const context = await browser.newContext();
    try {
        const page = await context.newPage();
        await page.addInitScript(game.observe);
        await page.goto(server.address + `?time=${kTime}`);
        await game.waitForKeyWait(page);
        const [first] = await untilKeptOffline(page);

        // A new build: one of its files changed, the page written again.
        const icon = join(site, "tavlo-penka-32.png");
        writeFileSync(icon, Buffer.concat([readFileSync(icon), Buffer.from("again")]));
        const names = JSON.parse(readFileSync(join(site, "tavlo-sw.js"), "utf8")
            .match(/kFiles\s*=\s*(\[[^\]]*\])/)[1]).slice(2).map((name) => name.replace(/\?v=.*/, ""));
        // The page's catalogues are the build's, written from po/.
        const generated = join(game.kBuild, "src/platform/generated");
        const written = spawnSync(process.execPath, [kMakePage, "--generated", generated, "site", kPageFolder, site, ...names],
                                  { encoding: "utf8" });
        assert.equal(written.status, 0, written.stderr);

        await page.reload();
        await game.waitForKeyWait(page);
        // The new worker installs, takes over and deletes the old cache.
        const second = await page.evaluate(async (old) => {
            for (;;) {
                const names = await caches.keys();
                if (names.length === 1 && names[0] !== old) return names[0];
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
        }, first);
        assert.notEqual(second, first);
        assert.equal(await page.evaluate(() => JSON.parse(document.getElementById("tavlo-build").textContent).id),
                     second.replace("tavlo-penka-", ""), "the page shown is the new build's");
    } finally {
        await context.close();
        await server.stop();
    }
});
