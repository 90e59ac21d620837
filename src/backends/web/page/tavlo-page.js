// The page around the game: the canvas, the keyboard, the timers and the
// sounds that the program's waits suspend on. The program calls TavloPage
// at every wait; nothing here runs between two events, so a waiting game
// costs no CPU.
"use strict";

(function () {
    const kWidth = 640;
    const kHeight = 480;
    const texts = window.TavloTexts;
    const { setText, setAttribute } = texts;
    // The kinds of key press and wait by the names the page uses; their
    // numbers come from the program as it starts (begin, below).
    const kPressKindNames = ["Typing", "Character", "NoCharacter", "Modifier"];
    const kWaitKindNames = ["Key", "Choice", "Line", "Number", "Delay", "Command"];
    const pressKinds = {};
    // The wait's name (lower case, as the page's events give it) by number.
    const waitKinds = [];
    const kEnter = 13;
    const kSpace = 32;
    const kBackspace = 8;
    const kEscape = 27;
    const kModifierKeys = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn",
                                   "FnLock", "NumLock", "CapsLock", "ScrollLock", "Symbol", "SymbolLock",
                                   "Unidentified", "Process", "Compose"]);

    // The game's own 640 x 480 picture; the canvas on the page shows it
    // scaled (see the layout below).
    const picture = document.createElement("canvas");
    picture.width = kWidth;
    picture.height = kHeight;
    const pictureContext = picture.getContext("2d", { alpha: false });
    const canvas = document.getElementById("screen");
    // A canvas kept in memory (willReadFrequently) rather than by the GPU:
    // WebKitGTK paints a GPU canvas scaled with no smoothing whatever its
    // image-rendering, which would make the sharp scale's smooth step a
    // plain sampling, with strokes of uneven widths. Only the rows that
    // change are drawn into it.
    const context = canvas.getContext("2d", { alpha: false, willReadFrequently: true });
    const statusLine = document.getElementById("status");
    const ending = document.getElementById("ending");
    // The status of a game the player ended; any other is a fault.
    const kQuitStatus = 1;
    // The status of a fault in the game's files.
    const kFaultStatus = 2;

    const state = {
        waitKind: null,
        waitNumber: 0,
        waitsThisGame: 0,
        refusedSetting: "",
        presses: [],
        pressWaiter: null,
        audio: null,
        lastError: "",
        ended: false,
        // Whether the on-screen pad shows by itself (a touch screen) or by
        // its button.
        padByItself: false,
        padToggled: false,
        // Whether the last key was Tab, which moves the focus.
        tabbing: false,
    };

    // ---- Turns -------------------------------------------------------------
    // The program's own work while it waits (making its sounds) runs in
    // turns, each a task of its own begun through a message channel, never a
    // timer, which a page behind another tab gets held back; the first turn
    // after a new screen comes once that screen is painted, so that the work
    // never stands between a screen and its frame.
    let screenPainted = true;

    function nextTask() {
        return new Promise((resolve) => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve();
            channel.port2.postMessage(null);
        });
    }

    function turnAfterPaint() {
        if (screenPainted) return nextTask();
        return new Promise((resolve) => {
            requestAnimationFrame(() => {
                screenPainted = true;
                nextTask().then(resolve);
            });
        });
    }

    function announce(name, detail) {
        window.dispatchEvent(new CustomEvent(name, { detail }));
    }

    // ---- Screen ----------------------------------------------------------
    // The canvas and the pad share the viewport: the pad beside the canvas or
    // under it, whichever leaves the canvas larger (beside in landscape,
    // under in portrait). The canvas fills the largest 4:3 room there, in
    // full screen too, its place and size counted in device pixels. Where a
    // whole number of device pixels per game pixel fills the room, each game
    // pixel is a square of them. Elsewhere the picture is enlarged by whole
    // pixels (each game pixel a square) to the first whole multiple above
    // the room, then shrunk to the room in one smooth step, so that a game
    // pixel's edge is blurred over one device pixel at most; below one
    // device pixel per game pixel it is shrunk smoothly.
    // A whole scale that leaves less than this share of the room unfilled
    // counts as filling it: the layout's rounding, not a smaller picture.
    const kWholeScaleSlack = 0.02;
    const kGap = 8;
    const pad = document.getElementById("pad");
    const tools = document.getElementById("tools");
    const padToggle = document.getElementById("pad-toggle");
    const playAgainButton = document.getElementById("play-again");
    // How many canvas pixels each game pixel is drawn as: 1 at a whole
    // scale, whose squares of device pixels the browser makes as it paints
    // the canvas (image-rendering: pixelated), so the canvas holds the
    // picture as it is; the whole multiple above the room for the sharp
    // scale, whose one smooth step down to the room the browser makes as it
    // paints (image-rendering: auto); 0 below one device pixel a game
    // pixel, where the canvas is the room's size and the picture is shrunk
    // smoothly into it.
    let drawnScale = 1;
    // Until the program's first frame the picture is all black, as the
    // canvas (opaque) is already: fitting it draws nothing, which at the
    // page's start would cost as much as drawing the title.
    let frameShown = false;

    function padShown() {
        return state.padByItself || state.padToggled;
    }

    // Whether cssPixels is a length the browser's layout holds exactly (in
    // 64ths of a CSS pixel).
    function exactInLayout(cssPixels) {
        return Math.abs(cssPixels * 64 - Math.round(cssPixels * 64)) < 1e-6;
    }

    // Whether cssPixels is a whole number of CSS pixels: a canvas drawn 1:1
    // in device pixels is painted without resampling only at such a size.
    function wholeCss(cssPixels) {
        return Math.abs(cssPixels - Math.round(cssPixels)) < 1e-6;
    }

    // How the picture fits a room of CSS pixels: its size in device pixels
    // (4:3, a length the layout holds exactly), the whole multiple it is
    // enlarged to first, and its size in CSS pixels.
    function scaleFor(roomWidth, roomHeight, ratio) {
        const fitDevice = Math.max(0, Math.min(roomWidth / kWidth, roomHeight / kHeight)) * ratio;
        const whole = Math.floor(fitDevice + 1e-9);
        if (whole >= 1 && whole >= fitDevice * (1 - kWholeScaleSlack)) {
            return { whole, enlarge: whole, width: (kWidth * whole) / ratio, height: (kHeight * whole) / ratio,
                     deviceWidth: kWidth * whole, deviceHeight: kHeight * whole };
        }
        const widest = Math.max(4, 4 * Math.floor((kWidth * fitDevice) / 4));
        const fitting = (fits) => {
            for (let candidate = widest; candidate > 4 && candidate > widest - 256; candidate -= 4) {
                if (fits(candidate / ratio) && fits((candidate * 3) / 4 / ratio)) return candidate;
            }
            return null;
        };
        const deviceWidth = fitting(wholeCss) ?? fitting(exactInLayout) ?? widest;
        const deviceHeight = (deviceWidth * 3) / 4;
        return { whole: 0, enlarge: Math.max(1, Math.ceil(fitDevice)), width: deviceWidth / ratio,
                 height: deviceHeight / ratio, deviceWidth, deviceHeight };
    }

    // The place at or just before cssPixels (so that what follows it still
    // fits) that starts on a whole device pixel and on a whole CSS pixel (so
    // that the canvas is painted as it is drawn), else one that the
    // browser's layout holds exactly.
    function snap(cssPixels, ratio) {
        const device = Math.max(0, Math.floor(cssPixels * ratio + 1e-6));
        for (const fits of [wholeCss, exactInLayout]) {
            for (let candidate = device; candidate >= 0 && candidate > device - 64; candidate -= 1) {
                if (fits(candidate / ratio)) return candidate / ratio;
            }
        }
        return device / ratio;
    }

    // The viewport's size in CSS pixels, and the pixel ratio.
    function currentView() {
        return {
            ratio: window.devicePixelRatio || 1,
            viewWidth: document.documentElement.clientWidth || window.innerWidth,
            viewHeight: document.documentElement.clientHeight || window.innerHeight,
        };
    }

    // The view the canvas was last fitted to (null until the first fit).
    let fittedTo = null;

    function fitCanvas() {
        fittedTo = currentView();
        const { ratio, viewWidth, viewHeight } = fittedTo;
        const fullScreen = Boolean(document.fullscreenElement);
        const withPad = padShown();
        const panelElement = tools.parentElement;
        // Each is written only where it changes: a write makes the browser
        // work out the panel's style again.
        if (padToggle.hidden !== state.padByItself) padToggle.hidden = state.padByItself;
        setAttribute(padToggle, "aria-pressed", String(withPad));
        if (pad.hidden !== !withPad) pad.hidden = !withPad;
        // The panel beside or under the canvas: the buttons, and the pad; in
        // full screen the pad alone, where it shows.
        const panelShown = withPad || !fullScreen;
        if (tools.hidden !== !panelShown) tools.hidden = !panelShown;
        const panel = panelShown ? panelElement.getBoundingClientRect() : { width: 0, height: 0 };
        const extra = panelShown ? kGap : 0;
        const beside = scaleFor(viewWidth - panel.width - extra, viewHeight, ratio);
        const under = scaleFor(viewWidth, viewHeight - panel.height - extra, ratio);
        const isBeside = beside.width >= under.width;
        const scale = isBeside ? beside : under;
        const left = snap((viewWidth - scale.width - (isBeside ? panel.width + extra : 0)) / 2, ratio);
        const top = snap((viewHeight - scale.height - (isBeside ? 0 : panel.height + extra)) / 2, ratio);
        canvas.style.left = left + "px";
        canvas.style.top = top + "px";
        canvas.style.width = scale.width + "px";
        canvas.style.height = scale.height + "px";
        if (isBeside) {
            panelElement.style.left = left + scale.width + extra + "px";
            panelElement.style.top = Math.max(0, (viewHeight - panel.height) / 2) + "px";
        } else {
            panelElement.style.left = Math.max(0, (viewWidth - panel.width) / 2) + "px";
            panelElement.style.top = top + scale.height + extra + "px";
        }
        // The end's line and button lie on the canvas, never on the panel.
        Object.assign(ending.style, { left: left + "px", top: top + "px", width: scale.width + "px",
                                      height: scale.height + "px" });
        ending.classList.toggle("small", scale.height < 360);
        // Shown once it is in its place.
        panelElement.classList.add("placed");
        const drawn = drawingFor(scale);
        canvas.style.imageRendering = drawn.scale > 1 ? "auto" : "";
        drawnScale = drawn.scale;
        if (canvas.width !== drawn.width || canvas.height !== drawn.height) {
            // Resizing a canvas clears it.
            canvas.width = drawn.width;
            canvas.height = drawn.height;
            if (frameShown) showPicture();
        }
    }

    // The canvas's own size in pixels for a scale of scaleFor's, and the
    // scale it draws the picture at (see drawnScale).
    function drawingFor(scale) {
        if (scale.whole !== 0) return { scale: 1, width: kWidth, height: kHeight };
        if (scale.deviceWidth < kWidth) return { scale: 0, width: scale.deviceWidth, height: scale.deviceHeight };
        return { scale: scale.enlarge, width: kWidth * scale.enlarge, height: kHeight * scale.enlarge };
    }

    // A new pixel ratio (the page zoomed, the window on another screen)
    // fits the canvas again.
    function onRatioChange() {
        fitCanvas();
        watchRatio();
    }

    function watchRatio() {
        window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
            .addEventListener("change", onRatioChange, { once: true });
    }

    // Where the room or the pixel ratio changed since the last fit (the
    // ratio is watched from the set-up on).
    function roomChanged() {
        const now = currentView();
        return fittedTo === null || Object.keys(now).some((key) => now[key] !== fittedTo[key]);
    }

    // The picture's rows from `top` on, or all of them, into the canvas at
    // drawnScale: as they are, each game pixel a square of whole canvas
    // pixels, or (below one device pixel a game pixel) the whole picture
    // shrunk smoothly. Only the canvas's own pixels are drawn here; the
    // browser scales them to the room as it paints the page.
    function showPicture(top = 0, rows = kHeight) {
        if (drawnScale === 0) {
            context.imageSmoothingEnabled = true;
            context.drawImage(picture, 0, 0, canvas.width, canvas.height);
            return;
        }
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, top, kWidth, rows, 0, top * drawnScale, kWidth * drawnScale,
                          rows * drawnScale);
    }

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else if (document.documentElement.requestFullscreen) {
            document.documentElement.requestFullscreen().catch(() => {});
        }
    }

    // A control pressed by the pointer leaves the keys with the game; one
    // pressed from the keyboard keeps the focus, so that Tab goes on from it.
    function backToTheGame(event) {
        if (event.detail !== 0) canvas.focus({ preventScroll: true });
    }

    // Whether the focus is on one of the page's controls, which then takes
    // the keys rather than the game.
    function onControl() {
        const focused = document.activeElement;
        return focused !== null && focused !== canvas && focused !== document.body &&
            focused !== document.documentElement;
    }

    // ---- Keys ------------------------------------------------------------
    // Each key press goes to the program as KeyPress describes it (its kinds
    // numbered as the program said at its start); the program's key input
    // says which of them it takes at which wait, as in the window.
    // The keypad's decimal key types the language's decimal sign.
    const kKeypadCodes = {
        NumpadDecimal: decimalCode(), NumpadComma: decimalCode(), NumpadEnter: kEnter, NumpadDivide: 47, NumpadMultiply: 42,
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
        const press = { kind: pressKinds.NoCharacter, code: 0, key: keyNumber(event.code || event.key),
                        repeat: event.repeat, text: "" };
        const keypad = keypadCode(event);
        if (keypad !== null) return { ...press, kind: pressKinds.Character, code: keypad };
        if (event.key in kOwnCodes) return { ...press, kind: pressKinds.Character, code: kOwnCodes[event.key] };
        if (kModifierKeys.has(event.key)) return { ...press, kind: pressKinds.Modifier };
        if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key)) {
            return { ...press, kind: pressKinds.Character, code: event.key.toUpperCase().charCodeAt(0) - 64 };
        }
        if (event.key === "Dead") return { ...press, kind: pressKinds.Typing };
        if ([...event.key].length === 1) return { ...press, kind: pressKinds.Typing, text: event.key };
        return press;
    }

    // Each press with the time it came, by which the program's key input
    // tells a burst of taps from a press after a pause.
    function pressed(press) {
        state.presses.push({ ...press, milliseconds: Math.floor(performance.now()) | 0 });
        if (state.pressWaiter) {
            const resolve = state.pressWaiter;
            state.pressWaiter = null;
            resolve();
        }
    }

    function onKeyDown(event) {
        if (event.key === "F11" || (event.key === "Enter" && event.altKey)) {
            event.preventDefault();
            if (!event.repeat) toggleFullscreen();
            return;
        }
        // Keys on the page's own controls (a button reached from the keyboard,
        // the record's dialog, Play again) are theirs: Tab and Shift+Tab move
        // on from them, Enter and Space press them; Esc on one of the buttons
        // beside the game goes back to the game.
        if (onControl()) {
            state.tabbing = event.key === "Tab";
            if (event.key === "Escape" && document.activeElement.closest("#tools")) {
                canvas.focus({ preventScroll: true });
            }
            return;
        }
        // From the game Tab goes on to the first control, as the browser
        // orders them, and Shift+Tab back to the last of the buttons.
        state.tabbing = event.key === "Tab";
        if (state.tabbing) {
            if (event.shiftKey) {
                event.preventDefault();
                [...tools.querySelectorAll("button")].filter((button) => !button.hidden).at(-1)?.focus();
            }
            return;
        }
        startAudio();
        // Keys the page would act on itself (Backspace, the arrows, a
        // space's scrolling) belong to the game; the browser keeps its
        // shortcuts and function keys.
        const browserShortcut = event.ctrlKey || event.metaKey || /^F[0-9]+$/.test(event.key);
        if (!browserShortcut) event.preventDefault();
        if (state.ended) {
            if ((event.key === "Enter" || event.code === "NumpadEnter") && !event.repeat) playAgain();
            return;
        }
        pressed(describe(event));
    }

    // ---- Touch and mouse -------------------------------------------------
    // The pad's keys are presses as a keyboard's keys are: the program's key
    // input takes them only while it waits for them, as in the window. Each
    // pad key is a key of its own place, typing its character.
    function padPress(name, code) {
        return { kind: pressKinds.Character, code, key: keyNumber("Pad" + name), repeat: false, text: "" };
    }

    function decimalCode() {
        return (texts.decimalSign ?? ".").charCodeAt(0);
    }

    function onPadKey(event) {
        const button = event.target.closest("button[data-key]");
        if (!button) return;
        event.preventDefault();
        startAudio();
        // Once the game has ended the pad is dimmed and does nothing.
        if (state.ended) return;
        const key = button.dataset.key;
        const codes = { Decimal: decimalCode(), Backspace: kBackspace, Enter: kEnter, Esc: kEscape, Space: kSpace };
        pressed(padPress(key, codes[key] ?? key.charCodeAt(0)));
    }

    // A tap or click on the canvas is a key where any key goes on.
    function onCanvasTap(event) {
        event.preventDefault();
        startAudio();
        canvas.focus({ preventScroll: true });
        if (state.ended || state.waitKind !== "key") return;
        pressed(padPress("Canvas", kSpace));
    }

    // The pad shows by itself where the screen is touched; its button shows
    // or hides it elsewhere.
    function touched() {
        if (state.padByItself) return;
        state.padByItself = true;
        fitCanvas();
    }

    function nameThePad() {
        const names = {
            Decimal: texts.gettext("Decimal"), Backspace: texts.gettext("Backspace"), Enter: texts.gettext("Enter"),
            Esc: texts.gettext("Esc"), Space: texts.gettext("Space"),
        };
        // The words on the named keys, under their symbols; Backspace's may
        // break in two where its text holds a soft hyphen.
        const words = {
            // TRANSLATORS: the word on the keypad's Backspace key, under its
            // symbol: at most 7 letters a line on a key 48 pixels wide; a soft
            // hyphen (U+00AD) marks where a longer word may break.
            Backspace: texts.gettext("Back\u00adspace"), Enter: texts.gettext("Enter"), Esc: texts.gettext("Esc"),
        };
        for (const button of pad.querySelectorAll("button[data-key]")) {
            const key = button.dataset.key;
            if (key === "Decimal") setText(button, texts.decimalSign ?? ".");
            if (key in words) setText(button.querySelector(".word"), words[key]);
            if (key === "Space") setText(button, texts.gettext("Space"));
            if (key in names) setAttribute(button, "aria-label", names[key]);
        }
        // TRANSLATORS: the game's screen as screen readers name it.
        setAttribute(canvas, "aria-label", texts.gettext("Tavlo Penka, the game"));
        setAttribute(pad, "aria-label", texts.gettext("Keypad"));
        setText(padToggle, texts.gettext("Keypad"));
        setAttribute(padToggle, "title", texts.gettext("Show or hide the keypad"));
        const fullScreenButton = document.getElementById("fullscreen");
        setText(fullScreenButton, texts.gettext("Full screen"));
        setAttribute(fullScreenButton, "title", texts.gettext("Full screen (F11)"));
        setText(playAgainButton, texts.gettext("Play again"));
    }

    // Esc shows where it does something, at a wait for any key (not at the
    // menu's, a "choice"); the spacebar where a space and Enter quit, at an
    // answer typed as a line.
    function showWait() {
        const shown = state.waitKind ?? "none";
        if (document.body.dataset.wait !== shown) document.body.dataset.wait = shown;
    }

    // The pad does nothing once the game has ended, and says so.
    function dimThePad(dimmed) {
        for (const button of pad.querySelectorAll("button[data-key]")) {
            if (dimmed) button.setAttribute("aria-disabled", "true");
            else button.removeAttribute("aria-disabled");
        }
    }

    // ---- The end -----------------------------------------------------------
    // The program's own fault line, as it wrote it for a teacher at the
    // machine: its name first, and after its last "; " what to do there,
    // which is no help in a browser. The name's colon is spaced as the
    // language spaces it ("tavlo-penka : " in French).
    function faultOf(line) {
        let problem = line.replace(/^tavlo-penka\s?: /, "");
        const wayOut = problem.lastIndexOf("; ");
        if (wayOut > 0) problem = problem.slice(0, wayOut);
        return problem;
    }

    // What the end line says, and whether a new game is offered: after the
    // player quit, yes; after a fault no, since the same files would only
    // meet it again. A fault before the first screen ended no game: none
    // had started.
    function endingOf(code) {
        const fill = (sentence, values) => sentence.replace(/\{([a-z]+)\}/g, (whole, name) => values[name] ?? whole);
        // A setting of the address the game cannot take: the address is
        // what to change.
        if (state.refusedSetting) return { line: state.refusedSetting, again: false };
        if (code === kQuitStatus) {
            const line = state.lastError
                ? fill(texts.gettext("The game has ended ({problem}). Choose Play again for a new game."),
                       { problem: state.lastError })
                : texts.gettext("The game has ended. Choose Play again for a new game.");
            return { line, again: true };
        }
        const problem = faultOf(state.lastError);
        const started = state.waitsThisGame > 0;
        let what;
        if (problem === "") {
            what = started ? texts.gettext("The game stopped.") : texts.gettext("The game could not start.");
        } else {
            what = started ? fill(texts.gettext("The game stopped: {problem}."), { problem })
                : fill(texts.gettext("The game could not start: {problem}."), { problem });
        }
        const remedy = code === kFaultStatus
            ? texts.gettext("The person who put the game on this web server should put a whole new copy of the game there. Then reload this page.")
            : texts.gettext("Reload the page. If this comes again, this browser cannot run the game: try another one.");
        return { line: what + " " + remedy, again: false };
    }

    // ---- Play again ------------------------------------------------------
    function playAgain() {
        if (!state.ended || playAgainButton.hidden) return;
        state.ended = false;
        state.lastError = "";
        state.waitsThisGame = 0;
        state.presses = [];
        statusLine.textContent = "";
        playAgainButton.hidden = true;
        document.body.classList.remove("ended");
        dimThePad(false);
        canvas.focus({ preventScroll: true });
        announce("tavlo-again", {});
        window.Module._main(0, 0);
    }

    // ---- Sound -----------------------------------------------------------
    // Browsers start audio only after a gesture: the first key press or tap
    // is one. The audio rests (suspended, costing no CPU) whenever no sound
    // plays, and wakes before each sound.
    //
    // Every wait on the browser's audio has a limit: where no sound can come
    // out (no sound server, a device gone), resume() or a sound's end may
    // never come at all, and the game must go on. A wait past its limit is a
    // sound that cannot play, as a refusal is.
    const kResumeLimit = 500;
    const kDecodeLimit = 3000;
    const kEndMargin = 2000;
    const kLate = Symbol("late");

    function withinTime(promise, milliseconds) {
        let timer;
        const late = new Promise((resolve) => { timer = setTimeout(() => resolve(kLate), milliseconds); });
        return Promise.race([promise, late]).finally(() => clearTimeout(timer));
    }

    function startAudio() {
        if (state.audio) return;
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        state.audio = new AudioContextClass();
        // The old webkitAudioContext decodes through callbacks only.
        state.decodesByCallback = !window.AudioContext;
        state.audio.resume().then(() => (state.sounds === 0 ? state.audio.suspend() : null)).catch(() => {});
    }

    function decode(audio, bytes) {
        if (!state.decodesByCallback) return audio.decodeAudioData(bytes.buffer);
        return new Promise((resolve, reject) => {
            audio.decodeAudioData(bytes.buffer, resolve, (error) => reject(error ?? new Error("cannot decode it")));
        });
    }

    state.sounds = 0;

    async function playSound(name, bytes) {
        const audio = state.audio;
        const cannotPlay = (why) => {
            console.error("plany: " + name + ": " + why);
            return 1;
        };
        if (!audio) return cannotPlay("the browser has not started audio");
        state.sounds += 1;
        try {
            if (audio.state !== "running") await withinTime(audio.resume(), kResumeLimit);
            if (audio.state !== "running") return cannotPlay("the browser has not started audio");
            const buffer = await withinTime(decode(audio, bytes), kDecodeLimit);
            if (buffer === kLate) return cannotPlay("the browser has not decoded it in time");
            const source = audio.createBufferSource();
            source.buffer = buffer;
            source.connect(audio.destination);
            announce("tavlo-sound", { name, phase: "start" });
            const end = await withinTime(new Promise((resolve) => {
                source.addEventListener("ended", resolve, { once: true });
                source.start();
            }), buffer.duration * 1000 + kEndMargin);
            if (end === kLate) {
                source.disconnect();
                return cannotPlay("the browser has not played it to its end in time");
            }
            announce("tavlo-sound", { name, phase: "end" });
            return 0;
        } catch (error) {
            return cannotPlay(String(error));
        } finally {
            // Not waited for, so that the screen after the sound comes as
            // soon as before.
            state.sounds -= 1;
            if (state.sounds === 0) audio.suspend().catch(() => {});
        }
    }

    // ---- The program's side ----------------------------------------------
    // Where the program's kinds (as PageKinds in C++ writes them) and the
    // page's differ, what differs; "" where they agree.
    function disagreement(kinds) {
        const problems = [];
        for (const [what, theirs, ours] of [["key press", kinds.pressKinds ?? {}, kPressKindNames],
                                            ["wait", kinds.waitKinds ?? {}, kWaitKindNames]]) {
            for (const name of ours) {
                if (!(name in theirs)) problems.push(`the program has no ${what} kind ${name}`);
            }
            for (const name of Object.keys(theirs)) {
                if (!ours.includes(name)) problems.push(`the page has no ${what} kind ${name}`);
            }
        }
        return problems.join("; ");
    }

    const page = {
        // The program's kinds of key press and wait, as it starts.
        begin(text) {
            const kinds = JSON.parse(text);
            const problem = disagreement(kinds);
            if (problem !== "") {
                console.error("tavlo-penka: the page does not fit the program: " + problem);
                return false;
            }
            Object.assign(pressKinds, kinds.pressKinds);
            for (const [name, number] of Object.entries(kinds.waitKinds)) waitKinds[number] = name.toLowerCase();
            page.programKinds = kinds;
            // The canvas's size and place, for the program's first frame.
            if (fittedTo === null) fitCanvas();
            return true;
        },
        disagreement,
        // The rows of the picture from `top` on that changed, the first
        // time all of them.
        present(bytes, width, top, rows) {
            frameShown = true;
            screenPainted = false;
            // A view of the program's pixels, not a copy: putImageData copies them once.
            const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
            const image = new ImageData(pixels, width, rows);
            pictureContext.putImageData(image, 0, top);
            // The canvas holds the picture as it is: the same rows, with no
            // drawing from one canvas to the other.
            if (drawnScale === 1) context.putImageData(image, 0, top);
            else showPicture(top, rows);
        },
        waitBegan(kind) {
            if (!controlsSetUp) afterFirstFrame();
            state.waitKind = waitKinds[kind];
            state.waitNumber += 1;
            state.waitsThisGame += 1;
            showWait();
            announce("tavlo-wait", { kind: state.waitKind, number: state.waitNumber, canvas: picture });
        },
        keyTaken(code) {
            announce("tavlo-key", { code });
        },
        takePress() {
            return state.presses.shift() ?? null;
        },
        pressArrived() {
            if (state.presses.length > 0) return Promise.resolve();
            return new Promise((resolve) => { state.pressWaiter = resolve; });
        },
        // A key press (0) or else the page's next turn (1), whichever comes
        // first: the program makes its sounds in these turns while it waits
        // for a key.
        pressOrTurn() {
            if (state.presses.length > 0) return Promise.resolve(0);
            return new Promise((resolve) => {
                const waiter = () => resolve(0);
                state.pressWaiter = waiter;
                turnAfterPaint().then(() => {
                    if (state.pressWaiter !== waiter) return;
                    state.pressWaiter = null;
                    resolve(1);
                });
            });
        },
        turn: nextTask,
        sleep(milliseconds) {
            return new Promise((resolve) => setTimeout(resolve, milliseconds));
        },
        playSound,
        // The address asked for a setting the game cannot take (the line
        // that says so, in the page's language); the game does not start.
        refusedSetting(line) {
            state.refusedSetting = line;
            console.error("tavlo-penka: " + line);
        },
        // Whether the page's controls are set up (tavlo-controls says when).
        get controlsSetUp() {
            return controlsSetUp;
        },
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
            setUpControls();
            state.ended = true;
            state.waitKind = null;
            showWait();
            console.log("tavlo-penka: ended with status " + code);
            const ending = endingOf(code);
            statusLine.textContent = ending.line;
            playAgainButton.hidden = !ending.again;
            document.body.classList.add("ended");
            dimThePad(true);
            if (ending.again) playAgainButton.focus({ preventScroll: true });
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

    // ---- Setting up ----------------------------------------------------------
    // Until the program's first frame the page does only what that frame and
    // the keys need: the program's side above, the keys and taps that go to
    // the game (each kept until the program takes it), the pad's words. The
    // canvas is fitted as the program starts (begin), when the browser has
    // laid the page out already, and the panel shows once it is in its
    // place. The rest (the buttons' listeners, the pixel ratio's watch, the
    // canvas's focus) is set up in a task after the first frame is painted,
    // or at once where a control is reached first (a pointer on the panel,
    // the focus in it, a fault that ends the game before it starts).
    let controlsSetUp = false;

    function setUpControls() {
        if (controlsSetUp) return;
        controlsSetUp = true;
        document.getElementById("fullscreen").addEventListener("click", (event) => {
            toggleFullscreen();
            backToTheGame(event);
        });
        playAgainButton.addEventListener("click", (event) => {
            event.preventDefault();
            startAudio();
            playAgain();
        });
        padToggle.addEventListener("click", (event) => {
            state.padToggled = !state.padToggled;
            fitCanvas();
            backToTheGame(event);
        });
        if (roomChanged()) fitCanvas();
        watchRatio();
        // The keys are the game's from the start, unless a control has
        // taken the focus already.
        if (!onControl()) canvas.focus({ preventScroll: true });
        announce("tavlo-controls", {});
    }

    function afterFirstFrame() {
        requestAnimationFrame(() => nextTask().then(setUpControls));
    }

    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("resize", fitCanvas);
    document.addEventListener("fullscreenchange", fitCanvas);
    // Safari zooms by its own gestures, whatever touch-action says.
    for (const gesture of ["gesturestart", "gesturechange"]) {
        document.addEventListener(gesture, (event) => event.preventDefault());
    }
    // No button takes the focus from the canvas, so that keys stay the
    // game's and no soft keyboard comes up.
    for (const box of [pad, tools]) box.addEventListener("pointerdown", (event) => event.preventDefault());
    pad.addEventListener("click", onPadKey);
    canvas.addEventListener("click", onCanvasTap);
    window.addEventListener("pointerdown", () => { state.tabbing = false; }, { capture: true });
    // The canvas shows that it has the focus when Tab brought it there; it
    // has it from the start and after every tap, where a ring would only
    // frame the game.
    canvas.addEventListener("focus", () => canvas.classList.toggle("tabbed", state.tabbing));
    canvas.addEventListener("blur", () => canvas.classList.remove("tabbed"));
    window.addEventListener("touchstart", touched, { once: true, passive: true });
    // A control reached before the set-up comes: set up first, so that the
    // press goes on to the control's own listener.
    const panelElement = tools.parentElement;
    panelElement.addEventListener("pointerdown", setUpControls, { capture: true });
    panelElement.addEventListener("focusin", setUpControls, { capture: true });
    if (window.matchMedia("(pointer: coarse)").matches) state.padByItself = true;
    nameThePad();
    showWait();
})();
