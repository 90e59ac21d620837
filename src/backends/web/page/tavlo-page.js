// The page around the game: the canvas, the keyboard, the timers and the
// sounds that the program's waits suspend on. The program calls TavloPage
// at every wait; nothing here runs between two events, so a waiting game
// costs no CPU.
"use strict";

(function () {
    const kWidth = 640;
    const kHeight = 480;
    // The program's kinds of wait, in the order of its WaitKind.
    const kWaitKinds = ["key", "line", "number", "delay", "command"];
    const kEnter = 13;
    const kBackspace = 8;
    const kEscape = 27;
    const kModifierKeys = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn",
                                   "FnLock", "NumLock", "CapsLock", "ScrollLock", "Symbol", "SymbolLock",
                                   "Dead", "Unidentified", "Process", "Compose"]);
    // A held key of these acts once; a held character may repeat, as typing does.
    const kOnceOnlyCodes = new Set([kEnter, kBackspace, kEscape, 32]);

    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d", { alpha: false });
    const statusLine = document.getElementById("status");

    const state = {
        waitKind: null,
        waitNumber: 0,
        keys: [],
        keyWaiter: null,
        audio: null,
        lastError: "",
        ended: false,
    };

    function announce(name, detail) {
        window.dispatchEvent(new CustomEvent(name, { detail }));
    }

    // ---- Screen ----------------------------------------------------------
    function fitCanvas() {
        const scale = Math.max(1, Math.floor(Math.min(window.innerWidth / kWidth, window.innerHeight / kHeight)));
        canvas.style.width = kWidth * scale + "px";
        canvas.style.height = kHeight * scale + "px";
    }

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else if (document.documentElement.requestFullscreen) {
            document.documentElement.requestFullscreen().catch(() => {});
        }
        canvas.focus();
    }

    // ---- Keys ------------------------------------------------------------
    // The keypad types digits, its point and Enter whatever NumLock says.
    function keypadCode(event) {
        const digit = /^Numpad([0-9])$/.exec(event.code);
        if (digit) return 48 + Number(digit[1]);
        if (event.code === "NumpadDecimal") return 46;
        if (event.code === "NumpadEnter") return kEnter;
        return null;
    }

    // The key code the program reads, 0 for a key with no character, or
    // null for a key that is no key to the program (a modifier alone).
    function keyCode(event) {
        const keypad = keypadCode(event);
        if (keypad !== null) return keypad;
        if (event.key === "Enter") return kEnter;
        if (event.key === "Backspace") return kBackspace;
        if (event.key === "Escape") return kEscape;
        if (kModifierKeys.has(event.key)) return null;
        if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key)) {
            return event.key.toUpperCase().charCodeAt(0) - 64;
        }
        if (event.key.length === 1) {
            const code = event.key.charCodeAt(0);
            if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) return code;
        }
        return 0;
    }

    function deliver(code) {
        if (state.keyWaiter) {
            const resolve = state.keyWaiter;
            state.keyWaiter = null;
            resolve(code);
        } else {
            state.keys.push(code);
        }
    }

    function onKeyDown(event) {
        if (event.key === "F11" || (event.key === "Enter" && event.altKey)) {
            event.preventDefault();
            if (!event.repeat) toggleFullscreen();
            return;
        }
        startAudio();
        const code = keyCode(event);
        if (code === null) return;
        // Keys the page would act on itself (Backspace, Tab, the arrows, a
        // space's scrolling) belong to the game; the browser keeps its
        // shortcuts and function keys.
        const browserShortcut = event.ctrlKey || event.metaKey || /^F[0-9]+$/.test(event.key);
        if (!browserShortcut) event.preventDefault();
        if (state.ended) return;
        if (event.repeat && (code === 0 || kOnceOnlyCodes.has(code))) return;
        // Keys count only while the program waits for a key or a line: what
        // is pressed during a sound, a pause or a drawing is dropped.
        const kind = state.waitKind;
        if (kind !== "key" && kind !== "line" && kind !== "number") return;
        if (code === 0 && kind !== "key") return;
        deliver(code);
    }

    // ---- Sound -----------------------------------------------------------
    // Browsers start audio only after a gesture: the first key press is one.
    function startAudio() {
        if (!state.audio) {
            const AudioContextClass = window.AudioContext || window.webkitAudioContext;
            if (!AudioContextClass) return;
            state.audio = new AudioContextClass();
        }
        if (state.audio.state === "suspended") state.audio.resume().catch(() => {});
    }

    async function playSound(name, bytes) {
        const audio = state.audio;
        if (!audio || audio.state !== "running") {
            console.error("plany: " + name + ": the browser has not started audio");
            return 1;
        }
        try {
            const buffer = await audio.decodeAudioData(bytes.buffer);
            const source = audio.createBufferSource();
            source.buffer = buffer;
            source.connect(audio.destination);
            announce("tavlo-sound", { name, phase: "start" });
            await new Promise((resolve) => {
                source.addEventListener("ended", resolve, { once: true });
                source.start();
            });
            announce("tavlo-sound", { name, phase: "end" });
            return 0;
        } catch (error) {
            console.error("plany: " + name + ": " + error);
            return 1;
        }
    }

    // ---- The program's side ----------------------------------------------
    const page = {
        present(bytes, width, height) {
            context.putImageData(new ImageData(new Uint8ClampedArray(bytes), width, height), 0, 0);
        },
        waitBegan(kind) {
            state.waitKind = kWaitKinds[kind];
            if (state.waitKind === "delay" || state.waitKind === "command") state.keys.length = 0;
            state.waitNumber += 1;
            announce("tavlo-wait", { kind: state.waitKind, number: state.waitNumber, canvas });
        },
        nextKey() {
            if (state.keys.length > 0) return Promise.resolve(state.keys.shift());
            return new Promise((resolve) => { state.keyWaiter = resolve; });
        },
        sleep(milliseconds) {
            return new Promise((resolve) => setTimeout(resolve, milliseconds));
        },
        playSound,
        // Whether the program is suspended until the next key.
        awaitingKey() {
            return state.keyWaiter !== null;
        },
        // The seconds given by ?time=SECONDS fix the draws, so a game can be
        // played again; otherwise the calendar's.
        calendarTime() {
            const fixed = new URLSearchParams(window.location.search).get("time");
            if (fixed !== null && /^-?[0-9]+$/.test(fixed)) return Number(fixed);
            return Math.floor(Date.now() / 1000);
        },
        ended(code) {
            state.ended = true;
            state.waitKind = null;
            console.log("tavlo-penka: ended with status " + code);
            const problem = state.lastError ? " (" + state.lastError + ")" : "";
            statusLine.textContent = "The game has ended" + problem + ". Reload the page to play again.";
            announce("tavlo-end", { code });
        },
    };
    window.TavloPage = page;

    window.Module = {
        print: (text) => console.log(text),
        printErr: (text) => {
            state.lastError = text;
            console.error(text);
        },
    };

    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("resize", fitCanvas);
    document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
    fitCanvas();
    canvas.focus();
})();
