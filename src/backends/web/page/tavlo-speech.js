// The game's words said aloud, and the text of each screen for screen
// readers. The program hands its texts to TavloSpeech as it shows them:
//   say(text, part)  part "screen": a new screen's first words, which replace
//                    whatever is being said; "more": more of the same screen,
//                    said after what is queued; "key": a typed key's word,
//                    which interrupts;
//   show(text)       the whole text of the screen now shown, which the live
//                    region holds (with speech on or off);
//   stop()           the program has ended.
// It calls them whether speech is on or off; the speaker button beside the
// keypad's decides whether the browser's voice says them. Nothing here waits
// or runs a timer: the words are handed to speechSynthesis and the game goes
// on as it would without them.
"use strict";

(function () {
    const texts = window.TavloTexts;
    const button = document.getElementById("speech-toggle");
    const note = document.getElementById("speech-note");
    const screenText = document.getElementById("screen-text");
    const kStorageKey = "tavlo-penka.speech";
    // The game is Canadian: a voice of the language as Canada speaks it comes
    // first, then any voice of the language.
    const kRegion = "ca";
    const language = texts.language;
    const utteranceLanguage = `${language}-${kRegion.toUpperCase()}`;

    // ?speech=on or off chooses for this visit; otherwise the choice last
    // made with the button on this device; otherwise off, so that a room
    // full of tablets stays quiet until a teacher wants them to speak.
    function storedChoice() {
        try {
            return window.localStorage.getItem(kStorageKey);
        } catch {
            return null;
        }
    }

    function store(on) {
        try {
            window.localStorage.setItem(kStorageKey, on ? "on" : "off");
        } catch {
            // Storage refused (a private window, a full disk, cookies off):
            // the choice holds for this visit only.
        }
    }

    function firstChoice() {
        const asked = new URLSearchParams(window.location.search).get("speech");
        if (asked === "on" || asked === "off") return asked === "on";
        return storedChoice() === "on";
    }

    const state = {
        // Whether speech is on: null until first asked (firstChoice), since
        // the storage's first read is not needed for the page's first frame
        // while the program says nothing yet.
        chosen: null,
        get on() {
            this.chosen ??= firstChoice();
            return this.chosen;
        },
        set on(on) {
            this.chosen = on;
        },
        // What has been said of the screen now shown, to say again when
        // speech is turned on.
        screenWords: [],
        // Whether the browser's list of voices is known: many browsers give
        // an empty list until their voices have loaded, then voiceschanged.
        voicesKnown: false,
    };

    // The browser's speech, taken up when it is first needed (speech on),
    // or once the page's first frame is shown (the list of voices for the
    // note): its start is no part of that frame.
    let synthesisObject;
    function synthesis() {
        if (synthesisObject !== undefined) return synthesisObject;
        synthesisObject = window.speechSynthesis ?? null;
        state.voicesKnown = synthesisObject !== null && synthesisObject.getVoices().length > 0;
        synthesisObject?.addEventListener("voiceschanged", () => {
            state.voicesKnown = true;
            showNote();
        });
        return synthesisObject;
    }

    // ---- Voices ------------------------------------------------------------
    const tagOf = (voice) => String(voice.lang ?? "").replace("_", "-").toLowerCase();

    // The browser's own default first, then a voice that needs no network.
    function preferred(voices) {
        return voices.find((voice) => voice.default) ?? voices.find((voice) => voice.localService) ??
            voices[0] ?? null;
    }

    // The best voice for the page's language, or null where the browser has
    // none (yet: its list can be empty until voiceschanged).
    function bestVoice() {
        if (!synthesis()) return null;
        const ofLanguage = synthesis().getVoices().filter((voice) => tagOf(voice).split("-")[0] === language);
        return preferred(ofLanguage.filter((voice) => tagOf(voice) === `${language}-${kRegion}`)) ??
            preferred(ofLanguage);
    }

    // With speech on and no voice for the language, a line beside the button
    // says so; the words still go to the browser, whose default voice may
    // say them.
    function showNote() {
        const lacking = state.on && (synthesis() === null || (state.voicesKnown && bestVoice() === null));
        if (lacking && note.textContent === "") {
            // TRANSLATORS: shown beside the speaker button when the device has
            // no voice for the page's language; name this translation's
            // language.
            note.textContent = texts.gettext("No voice on this device speaks English.");
        }
        note.hidden = !lacking;
    }

    function speak(text) {
        const utterance = new SpeechSynthesisUtterance(text);
        utterance.lang = utteranceLanguage;
        const voice = bestVoice();
        if (voice) utterance.voice = voice;
        // A browser that cannot say it has no voice for it, whatever its list
        // said so far; words cancelled by the next ones are no such failure.
        utterance.addEventListener("error", (event) => {
            if (event.error === "interrupted" || event.error === "canceled") return;
            state.voicesKnown = true;
            showNote();
        });
        synthesis().speak(utterance);
    }

    function silence() {
        if (state.on && synthesis()) synthesis().cancel();
    }

    // ---- The speaker button -----------------------------------------------
    function showChoice() {
        button.setAttribute("aria-pressed", String(state.on));
        showNote();
    }

    function choose(on) {
        silence();
        state.on = on;
        store(on);
        showChoice();
        // Turned on, it says the screen now shown.
        if (on && synthesis()) state.screenWords.forEach(speak);
    }

    // ---- The program's side -------------------------------------------------
    const speech = {
        say(text, part) {
            const words = String(text);
            if (part === "more") {
                state.screenWords.push(words);
            } else if (part === "screen") {
                state.screenWords = [words];
            }
            if (!state.on || !synthesis()) return;
            if (part !== "more") synthesis().cancel();
            showNote();
            speak(words);
        },
        show(text) {
            texts.setText(screenText, String(text));
        },
        stop() {
            silence();
            state.screenWords = [];
        },
        // Whether the browser's voice says the program's words.
        get on() {
            return state.on;
        },
    };
    window.TavloSpeech = speech;

    // A key pressed, or a key of the pad or the canvas tapped, stops what is
    // being said, as a screen reader does; the program then says what comes.
    window.addEventListener("keydown", silence, { capture: true });
    document.getElementById("pad").addEventListener("pointerdown", silence);
    document.getElementById("screen").addEventListener("pointerdown", silence);
    // The button's words, each written where it differs from the page's own.
    // TRANSLATORS: the speaker button's name, which screen readers say.
    texts.setAttribute(button, "aria-label", texts.gettext("Speech"));
    texts.setAttribute(button, "title", texts.gettext("Speech: say the game's words aloud"));
    // The button's choice, once the page's controls are set up
    // (tavlo-page.js): the first reading of the storage is no part of the
    // first frame.
    function setUpButton() {
        button.addEventListener("click", () => choose(!state.on));
        showChoice();
    }
    window.addEventListener("tavlo-controls", setUpButton, { once: true });
})();
