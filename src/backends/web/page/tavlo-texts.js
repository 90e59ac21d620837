// The page's own words in the player's language. Every text the page shows
// goes through gettext (or ngettext), written with its English words at the
// place it is shown, so that the catalogue's extraction finds it; where a
// catalogue for the page's language is loaded first (window.TavloCatalogue,
// chosen by tavlo-language.js: { language, plural(n), decimalSign,
// messages: { english: translation or [forms] } }), its translation is
// shown instead.
"use strict";

(function () {
    const catalogue = window.TavloCatalogue ?? null;
    const messages = catalogue?.messages ?? {};

    window.TavloTexts = {
        language: catalogue?.language ?? "en",
        // What the keypad's decimal key types.
        decimalSign: catalogue?.decimalSign ?? ".",
        gettext(english) {
            const translation = messages[english];
            return typeof translation === "string" && translation !== "" ? translation : english;
        },
        ngettext(singular, plural, count) {
            const forms = messages[singular];
            if (Array.isArray(forms) && typeof catalogue.plural === "function") {
                const form = forms[catalogue.plural(count)];
                if (typeof form === "string" && form !== "") return form;
            }
            return count === 1 ? singular : plural;
        },
        // An element's words, or one of its attributes, written only where
        // they differ from what it holds (the page's own words, in English):
        // each write makes the browser work out the page's style and layout
        // again.
        setText(element, text) {
            if (element.textContent !== text) element.textContent = text;
        },
        setAttribute(element, name, value) {
            if (element.getAttribute(name) !== value) element.setAttribute(name, value);
        },
    };
})();
