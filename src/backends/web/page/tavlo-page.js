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
                                   "Unidentified", "Process", "Compose"]);

    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d", { alpha: false });
    const statusLine = document.getElementById("status");

    const state = {
        waitKind: null,
        waitNumber: 0,
        presses: [],
        pressWaiter: null,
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
    // Each key press goes to the program as KeyPress describes it (its kinds
    // in the order of KeyPress::Kind); the program's key input says which of
    // them it takes at which wait, as in the window.
    const kTyping = 0;
    const kCharacter = 1;
    const kNoCharacter = 2;
    const kModifier = 3;
    const kKeypadCodes = {
        NumpadDecimal: 46, NumpadComma: 46, NumpadEnter: kEnter, NumpadDivide: 47, NumpadMultiply: 42,
        NumpadSubtract: 45, NumpadAdd: 43,
    };
    const kOwnCodes = { Enter: kEnter, Backspace: kBackspace, Escape: kEscape, Tab: 9 };
    // Which key went down, by its place: the same for all its repeats.
    const keyNumbers = new Map();

    function keyNumber(code) {
        if (!keyNumbers.has(code)) keyNumbers.set(code, keyNumbers.size + 1);
        return keyNumbers.get(code);
    }

    // The keypad by where its keys are, so that NumLock and the layout do
    // not matter.
    function keypadCode(event) {
        const digit = /^Numpad([0-9])$/.exec(event.code);
        if (digit) return 48 + Number(digit[1]);
        return kKeypadCodes[event.code] ?? null;
    }

    function describe(event) {
        const press = { kind: kNoCharacter, code: 0, key: keyNumber(event.code || event.key), repeat: event.repeat,
                        text: "" };
        const keypad = keypadCode(event);
        if (keypad !== null) return { ...press, kind: kCharacter, code: keypad };
        if (event.key in kOwnCodes) return { ...press, kind: kCharacter, code: kOwnCodes[event.key] };
        if (kModifierKeys.has(event.key)) return { ...press, kind: kModifier };
        if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key)) {
            return { ...press, kind: kCharacter, code: event.key.toUpperCase().charCodeAt(0) - 64 };
        }
        if (event.key === "Dead") return { ...press, kind: kTyping };
        if ([...event.key].length === 1) return { ...press, kind: kTyping, text: event.key };
        return press;
    }

    function onKeyDown(event) {
        if (event.key === "F11" || (event.key === "Enter" && event.altKey)) {
            event.preventDefault();
            if (!event.repeat) toggleFullscreen();
            return;
        }
        startAudio();
        // Keys the page would act on itself (Backspace, Tab, the arrows, a
        // space's scrolling) belong to the game; the browser keeps its
        // shortcuts and function keys.
        const browserShortcut = event.ctrlKey || event.metaKey || /^F[0-9]+$/.test(event.key);
        if (!browserShortcut) event.preventDefault();
        if (state.ended) return;
        state.presses.push(describe(event));
        if (state.pressWaiter) {
            const resolve = state.pressWaiter;
            state.pressWaiter = null;
            resolve();
        }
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
            state.waitNumber += 1;
            announce("tavlo-wait", { kind: state.waitKind, number: state.waitNumber, canvas });
        },
        takePress() {
            return state.presses.shift() ?? null;
        },
        pressArrived() {
            if (state.presses.length > 0) return Promise.resolve();
            return new Promise((resolve) => { state.pressWaiter = resolve; });
        },
        sleep(milliseconds) {
            return new Promise((resolve) => setTimeout(resolve, milliseconds));
        },
        playSound,
        // Whether the program is suspended until the next key press.
        awaitingKey() {
            return state.pressWaiter !== null;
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
