// Chooses the page's language before any of its words are shown: ?lang=CODE
// when the game speaks it, otherwise the first of the browser's languages
// that it speaks (English or one of the catalogues written beside this
// script from po/), otherwise English. <html lang> follows, and that
// language's catalogue becomes window.TavloCatalogue for tavlo-texts.js.
"use strict";

(function () {
    const catalogues = window.TavloCatalogues ?? {};
    const spoken = new Set(["en", ...Object.keys(catalogues)]);
    const primary = (tag) => String(tag).toLowerCase().split("-")[0];

    function chosen() {
        const asked = new URLSearchParams(window.location.search).get("lang");
        if (asked !== null && spoken.has(asked)) return asked;
        for (const tag of navigator.languages ?? [navigator.language]) {
            if (spoken.has(primary(tag))) return primary(tag);
        }
        return "en";
    }

    const language = chosen();
    document.documentElement.lang = language;
    window.TavloCatalogue = catalogues[language] ?? null;
})();
