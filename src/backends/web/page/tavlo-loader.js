// Brings the game's files to the page and says on it what went wrong when
// one does not come: while they download, a line with the bytes received;
// each file checked against the length (and, where the browser can, the
// SHA-256) that the build wrote beside the page; then the game started
// with its data in hand. The head's first script (tavlo-early.js) has
// asked for the three files already and the WebAssembly compiles as it
// downloads; it is instantiated only once its bytes have passed the same
// checks. The browser runs the game's script once it has checked it against
// the build's SHA-256, while the WebAssembly may still compile: it only
// defines the game's factory, which makes the game; its main waits for
// the page's scripts. The
// build writes the page's scripts into the page, so that the line shows
// with its first paint. After the title, the service worker is registered,
// which keeps the build for offline use. In the one-file build everything
// is in the page and only the faults of a start remain.
"use strict";

(function () {
    const texts = window.TavloTexts;
    const build = JSON.parse(document.getElementById("tavlo-build").textContent);
    const loadingLine = document.getElementById("loading");
    const faultBox = document.getElementById("fault");
    const kScript = "tavlo-penka.js";
    const kWasm = "tavlo-penka.wasm";
    const kData = "tavlo-penka.data";

    // A sentence of the page's words with its {name}s filled in.
    function say(english, values = {}) {
        return texts.gettext(english).replace(/\{([a-z]+)\}/g, (whole, name) => String(values[name] ?? whole));
    }

    // A number of bytes, grouped as the page's language groups digits
    // ("60,321" in English, "60 321" in French). Under a thousand there is
    // nothing to group, and the browser's number formatting is left alone:
    // its first use loads the language's data, which costs more than the
    // rest of the loader's start.
    let numberFormat = null;
    function grouped(number) {
        if (Number.isInteger(number) && Math.abs(number) < 1000) return String(number);
        numberFormat ??= new Intl.NumberFormat(texts.language);
        return numberFormat.format(number);
    }

    // The server's phrase for the status of its answer, in the page's
    // language where the page knows it (over HTTP/2 a server sends none).
    function statusPhrase(status, serverPhrase) {
        const phrases = {
            400: texts.gettext("Bad Request"),
            401: texts.gettext("Unauthorized"),
            403: texts.gettext("Forbidden"),
            404: texts.gettext("Not Found"),
            405: texts.gettext("Method Not Allowed"),
            408: texts.gettext("Request Timeout"),
            410: texts.gettext("Gone"),
            429: texts.gettext("Too Many Requests"),
            500: texts.gettext("Internal Server Error"),
            501: texts.gettext("Not Implemented"),
            502: texts.gettext("Bad Gateway"),
            503: texts.gettext("Service Unavailable"),
            504: texts.gettext("Gateway Timeout"),
        };
        return (status + " " + (phrases[status] ?? serverPhrase ?? "")).trim();
    }

    // The type each file must be served with, and the types that are taken
    // as it.
    const kTypes = {
        [kScript]: { needed: "text/javascript",
                     taken: /^(text|application)\/(x-)?(javascript|ecmascript)$/ },
        [kWasm]: { needed: "application/wasm", taken: /^application\/wasm$/ },
        [kData]: { needed: "application/octet-stream", taken: /^application\/octet-stream$/ },
    };
    // What the server said each file is, as it answered.
    const servedTypes = {};

    // Where a file failed its checks and the server named it a type it is
    // not, the type is the cause: said with the type received and the type
    // needed. (A file sent with no type at all is judged by its bytes.)
    function wrongType(name) {
        const received = servedTypes[name];
        if (!received || kTypes[name].taken.test(received)) return null;
        return new LoadFault(say("The web server sent {file} as {received}, where {needed} is needed.",
                                 { file: name, received, needed: kTypes[name].needed }),
                             say("Set the web server to send {file} with the type {needed}, then reload the page.",
                                 { file: name, needed: kTypes[name].needed }));
    }

    // Kilobytes, padded with figure spaces to the width of `widest`, so
    // that the line keeps its width as the count grows.
    function kilobytes(bytes, widest = bytes) {
        const shown = grouped(Math.round(bytes / 1024));
        const width = grouped(Math.round(widest / 1024)).length;
        return shown.padStart(width, "\u2007");
    }

    let started = false;
    function showLoading(text) {
        if (started || loadingLine.textContent === text) return;
        loadingLine.textContent = text;
    }

    // A fault that stops the game before it starts: what failed, and what to
    // do about it.
    class LoadFault extends Error {
        constructor(what, remedy) {
            super(what);
            this.remedy = remedy;
        }
    }

    function showFault(what, remedy) {
        started = true;
        loadingLine.textContent = "";
        faultBox.querySelector("h1").textContent = say("The game could not start.");
        faultBox.querySelector(".what").textContent = what;
        faultBox.querySelector(".remedy").textContent = remedy;
        faultBox.hidden = false;
        // The game's buttons would do nothing: only the fault shows.
        document.body.classList.add("failed");
        console.error("tavlo-penka: " + what);
        window.dispatchEvent(new CustomEvent("tavlo-load-fault", { detail: { what } }));
    }

    function againRemedy() {
        return say("Put every file of the game's folder on the web server again, then reload the page.");
    }

    const address = (name) => name + "?v=" + build.id;
    // The answers the page's head asked for (tavlo-early.js), each taken
    // once; a file asked for again is fetched anew.
    const early = window.TavloEarly ?? { answers: {}, wasm: null };
    function answerOf(name) {
        const answer = early.answers[name];
        delete early.answers[name];
        return answer ?? fetch(address(name));
    }

    // The server's answer for a file, refused unless it is the file.
    async function request(name, answer = answerOf(name)) {
        let response;
        try {
            response = await answer;
        } catch {
            throw new LoadFault(say("The file {file} did not download: the server did not answer.", { file: name }),
                                say("Check that the web server is running and that this device reaches it, then reload the page."));
        }
        servedTypes[name] = (response.headers.get("Content-Type") ?? "").split(";")[0].trim().toLowerCase();
        if (!response.ok) {
            const answer = statusPhrase(response.status, response.statusText);
            throw new LoadFault(say("The file {file} did not download: the server answered {answer}.",
                                    { file: name, answer }), againRemedy());
        }
        return response;
    }

    // The file's bytes, counted as they come; `progress` hears of each piece.
    async function download(name, progress) {
        return checkedBytes(name, (await request(name)).body, progress);
    }

    // The bytes of `body`, checked against the build's length and digest.
    async function checkedBytes(name, body, progress) {
        const expected = build.files[name];
        const pieces = [];
        let received = 0;
        try {
            const reader = body.getReader();
            for (;;) {
                const { done, value } = await reader.read();
                if (done) break;
                pieces.push(value);
                received += value.length;
                progress(name, received);
            }
        } catch {
            throw new LoadFault(say("The download of {file} broke off after {received} of {size} bytes.",
                                    { file: name, received: grouped(received), size: grouped(expected.size) }),
                                say("Check the network, then reload the page."));
        }
        const bytes = new Uint8Array(received);
        let at = 0;
        for (const piece of pieces) {
            bytes.set(piece, at);
            at += piece.length;
        }
        if (received !== expected.size) {
            throw wrongType(name) ?? new LoadFault(
                say("The file {file} is damaged: it has {received} bytes where this build's has {size}.",
                    { file: name, received: grouped(received), size: grouped(expected.size) }), againRemedy());
        }
        // Browsers give pages the digest only where the connection is
        // secure (https, or this machine); elsewhere the length is the check.
        if (window.crypto?.subtle) {
            const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
            const hex = Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
            if (hex !== expected.sha256) {
                throw wrongType(name) ?? new LoadFault(
                    say("The file {file} is damaged: its bytes differ from this build's.", { file: name }), againRemedy());
            }
        }
        return bytes;
    }

    // The WebAssembly, compiling since the head asked for it: `checked`
    // settles once its bytes have passed the checks of download(),
    // `compiled` with the compiler's module. Where the browser cannot
    // compile a stream, the checked bytes are compiled.
    function downloadAndCompile(name, progress) {
        delete early.answers[name];
        const started = early.wasm ?? fetch(address(name)).then((response) => ({ response, body: response.body, module: null }));
        const answered = started.then(({ response }) => response);
        const checked = request(name, answered).then(() => started).then(({ body }) => checkedBytes(name, body, progress));
        const compiled = started.then(({ module }) => module ?? checked.then((bytes) => WebAssembly.compile(bytes)));
        // Its fault counts only once the checks have passed (wasmReady).
        compiled.catch(() => {});
        return { checked, compiled };
    }

    // The game's script, run by the browser only where its bytes have the
    // build's digest (the head's script asked for it already): where the
    // browser refuses it, it is downloaded and checked here to say why.
    async function runScript(name) {
        const ran = early.scriptRan ?? new Promise((resolve, reject) => {
            const script = document.createElement("script");
            script.integrity = build.files[name].integrity;
            script.src = address(name);
            script.async = true;
            script.addEventListener("load", resolve, { once: true });
            script.addEventListener("error", reject, { once: true });
            document.head.appendChild(script);
        });
        try {
            await ran;
        } catch {
            await download(name, () => {});
            throw wrongType(name) ?? new LoadFault(say("The file {file} did not run in this browser.", { file: name }),
                                                   againRemedy());
        }
    }

    // The game stops before or while it starts (its WebAssembly refused, a
    // fault in its start-up): said on the page as well as on the console.
    function watchStart(module) {
        module.onAbort = (reason) => {
            if (started) return;
            showFault(say("The game stopped while it started: {reason}.", { reason: String(reason ?? "") }),
                      say("Reload the page. If this comes again, this browser cannot run the game: try another one."));
        };
    }

    function registerServiceWorker() {
        if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
        navigator.serviceWorker.register("tavlo-sw.js").catch((error) => {
            console.warn("tavlo-penka: the game is not kept for offline use: " + error);
        });
    }

    window.addEventListener("tavlo-wait", () => {
        started = true;
        loadingLine.textContent = "";
        if (!build.single) registerServiceWorker();
    }, { once: true });
    // A game that ends before its first screen (a fault as it starts) takes
    // the loading line away too: the end's line says what happened.
    window.addEventListener("tavlo-end", () => {
        started = true;
        loadingLine.textContent = "";
    }, { once: true });

    // Without WebAssembly the game cannot run: said before anything is
    // downloaded, in the page's words.
    function withoutWebAssembly() {
        if (typeof WebAssembly === "object" && typeof WebAssembly.instantiate === "function") return false;
        showFault(say("This browser cannot run the game: it has no WebAssembly, or WebAssembly is turned off in its settings."),
                  say("Turn WebAssembly on in this browser's settings, or open the game in another browser, then reload the page."));
        return true;
    }

    // The page's script (tavlo-page.js) makes the game's Module; the game's
    // script reads it as it begins.
    const gameModule = () => window.Module || (window.Module = {});

    if (window.location.protocol === "file:" && !build.single) {
        showFault(say("This page was opened from a folder on a disk, where the browser does not let it read the game's other files."),
                  say("Open the file tavlo-penka.html of the same folder instead: it is the whole game in one file. Or put the folder on a web server and open the game from its address."));
        return;
    }

    if (withoutWebAssembly()) return;

    if (build.single) {
        watchStart(gameModule());
        showLoading(say("Starting the game."));
        return;
    }

    const names = [kScript, kWasm, kData];
    const total = names.reduce((sum, name) => sum + build.files[name].size, 0);
    const received = new Map();
    const showReceived = () => {
        const sum = [...received.values()].reduce((a, b) => a + b, 0);
        showLoading(say("Loading the game: {received} KB of {total} KB.",
                        { received: kilobytes(sum, total), total: kilobytes(total) }));
    };
    // The line is written once a frame, however many pieces came in it.
    let lineDue = false;
    const progress = (name, bytes) => {
        received.set(name, bytes);
        if (lineDue) return;
        lineDue = true;
        requestAnimationFrame(() => {
            lineDue = false;
            if (!startingShown) showReceived();
        });
    };
    let startingShown = false;
    received.set(kScript, 0);
    showReceived();
    startDownloads();

    // A task after this one. Not a timer: a page opened behind another
    // tab gets its timers held back (up to a second each), a message
    // through a channel is not.
    function nextTask() {
        return new Promise((resolve) => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve();
            channel.port2.postMessage(null);
        });
    }

    function loadFault(error) {
        if (error instanceof LoadFault) {
            showFault(error.message, error.remedy);
        } else {
            showFault(say("The game could not be loaded: {reason}.", { reason: String(error) }), againRemedy());
        }
    }

    function startDownloads() {
        // All three download at once from the head, the WebAssembly
        // compiling as it comes. The game's script runs (it only defines
        // the game's factory) as soon as the browser has checked it, and
        // the game is made once the data has passed its checks too; the
        // WebAssembly is instantiated once it has passed its own checks
        // and compiled (a fault of the checks is said before one of the
        // compiler's), and its files laid out, all while the page's other
        // scripts may still run. The program's main waits for them: it
        // calls on the page (tavlo-page.js).
        const wasm = downloadAndCompile(kWasm, progress);
        const wasmReady = wasm.checked.then(() => wasm.compiled);
        wasmReady.catch(loadFault);
        // The page's script makes a Module with its print and printErr; the
        // game's own takes its place once it has run, and hands them on.
        let pageHooks = {};
        const module = {
            print: (text) => (pageHooks.print ?? console.log)(text),
            printErr: (text) => (pageHooks.printErr ?? console.error)(text),
        };
        const pageRan = new Promise((resolve) => {
            if (document.readyState !== "loading") resolve();
            else document.addEventListener("DOMContentLoaded", () => resolve(), { once: true });
        }).then(() => {
            pageHooks = window.Module ?? {};
            window.Module = module;
        });
        const scriptRan = runScript(kScript).then(() => progress(kScript, build.files[kScript].size));
        Promise.all([scriptRan, download(kData, progress)])
            .then(([, data]) => {
                // A fault said already (the WebAssembly's): the game is not made.
                if (started) return;
                if (typeof window.TavloGame !== "function") {
                    throw new LoadFault(say("The file {file} did not run in this browser.", { file: kScript }), againRemedy());
                }
                watchStart(module);
                module.instantiateWasm = (imports, receiveInstance) => {
                    // The instance is taken in a task of its own, not in
                    // the one that made the game: shorter tasks leave the
                    // page free to go on in between.
                    wasmReady.then((wasmModule) => WebAssembly.instantiate(wasmModule, imports)
                        .then((instance) => nextTask().then(() => receiveInstance(instance, wasmModule)))
                        .catch((error) => showFault(say("The game stopped while it started: {reason}.", { reason: String(error) }),
                                                    say("Reload the page. If this comes again, this browser cannot run the game: try another one."))),
                    // The WebAssembly's own faults are said as it downloads (above).
                    () => {});
                    return {};
                };
                module.getPreloadedPackage = () => data.buffer;
                // The program's main once the page's scripts have run, and
                // in a task after the one that laid out its files.
                module.preRun = [() => {
                    module.addRunDependency("tavlo-main-apart");
                    nextTask().then(() => module.removeRunDependency("tavlo-main-apart"));
                    module.addRunDependency("tavlo-page");
                    pageRan.then(() => {
                        if (started) return;
                        startingShown = true;
                        showLoading(say("Starting the game."));
                        module.removeRunDependency("tavlo-page");
                    });
                }];
                // A fault as it starts is said by watchStart().
                window.TavloGame(module).catch(() => {});
            })
            .catch(loadFault);
    }
})();
