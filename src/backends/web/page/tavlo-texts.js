// The page's own words in the player's language. Every text the page shows
// goes through gettext (or ngettext), written with its English words at the
// place it is shown, so that the catalogue's extraction finds it; where a
// catalogue for the page's language is loaded first (window.TavloCatalogue:
// { language, messages: { english: translation or [singular, plural] } }),
// its translation is shown instead.
"use strict";

(function () {
    const catalogue = window.TavloCatalogue ?? null;
    const messages = catalogue?.messages ?? {};

    window.TavloTexts = {
        language: catalogue?.language ?? "en",
        gettext(english) {
            const translation = messages[english];
            return typeof translation === "string" && translation !== "" ? translation : english;
        },
        ngettext(singular, plural, count) {
            const forms = messages[singular];
            if (Array.isArray(forms) && forms.length === 2) return count > 1 ? forms[1] : forms[0];
            return count === 1 ? singular : plural;
        },
    };
})();
