// The page's first script, in its head: where the browser can run the game,
// the game's three files are asked for from the page's first bytes on. The
// WebAssembly compiles as it comes, the compiler reading the answer and a
// copy of it kept for the loader's checks. The game's script loads as a
// script of the page, which the browser runs only once its bytes have the
// build's SHA-256 (its integrity): it only defines the game's factory. The
// loader (tavlo-loader.js) takes the rest up, checks the WebAssembly and
// the data, says every fault, and makes the game; nothing here
// instantiates anything. A browser that cannot run the game downloads
// nothing.
"use strict";

(function () {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") return;
    if (window.location.protocol === "file:" || typeof fetch !== "function") return;
    const settled = (promise) => {
        // Its fault is the loader's to say, once the checks have spoken.
        promise.catch(() => {});
        return promise;
    };
    const answers = {};
    for (const name of ["tavlo-penka.wasm", "tavlo-penka.data"]) {
        answers[name] = settled(fetch(name + "?v=@TAVLO_BUILD_ID@"));
    }
    const script = document.createElement("script");
    script.src = "tavlo-penka.js?v=@TAVLO_BUILD_ID@";
    script.integrity = "@TAVLO_GAME_SCRIPT_INTEGRITY@";
    script.async = true;
    // As soon as the other two, which the page fetches: a script the page
    // adds is otherwise asked for behind them.
    script.fetchPriority = "high";
    const scriptRan = settled(new Promise((resolve, reject) => {
        script.addEventListener("load", resolve, { once: true });
        script.addEventListener("error", reject, { once: true });
    }));
    document.head.appendChild(script);
    const compiles = typeof WebAssembly.compileStreaming === "function";
    const servedAsWasm = (response) =>
        (response.headers.get("Content-Type") ?? "").split(";")[0].trim().toLowerCase() === "application/wasm";
    // The WebAssembly's answer, its body for the checks, and (where the
    // browser compiles a stream) its module as the compiler makes it: the
    // compiler reads the answer itself, and a copy of it is kept for the
    // checks. A server that names it another type gets its bytes compiled
    // all the same, through a stream of the page's.
    const wasm = settled(answers["tavlo-penka.wasm"].then((response) => {
        if (!compiles || !response.ok || !response.body) return { response, body: response.body, module: null };
        let compiled;
        let checked;
        if (servedAsWasm(response)) {
            checked = response.clone().body;
            compiled = response;
        } else {
            let stream;
            [checked, stream] = response.body.tee();
            compiled = new Response(stream, { headers: { "Content-Type": "application/wasm" } });
        }
        return { response, body: checked, module: settled(WebAssembly.compileStreaming(compiled)) };
    }));
    window.TavloEarly = { answers, wasm, scriptRan };
})();
