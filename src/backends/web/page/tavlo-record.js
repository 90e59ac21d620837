// The record of the games played in this browser, kept in its storage for
// this device and this address alone: nothing is sent anywhere. The program
// hands each line as the window writes it to its CSV files (the games, the
// answers); the Record button shows the games as a table, offers both files
// for download and clears them, after asking.
"use strict";

(function () {
    const texts = window.TavloTexts;
    const kTables = ["games", "answers"];
    const button = document.getElementById("record");
    const problemLine = document.getElementById("record-problem");
    const dialog = document.getElementById("record-dialog");
    const table = dialog.querySelector("table");
    const emptyLine = dialog.querySelector(".empty");
    const clearButton = document.getElementById("record-clear");
    const closeButton = document.getElementById("record-close");
    const links = { games: document.getElementById("record-games"), answers: document.getElementById("record-answers") };

    function keyOf(name) {
        return `tavlo-penka.${name}.csv`;
    }

    // The browser's storage, or the reason there is none (a private window
    // may refuse it).
    function storage() {
        return window.localStorage;
    }

    // Said once, beside the button; the game goes on.
    function cannotKeep(error) {
        console.error("tavlo-penka: the record cannot be kept: " + error);
        if (problemLine.textContent !== "") return;
        const full = error && (error.name === "QuotaExceededError" || error.code === 22);
        problemLine.textContent = full
            ? texts.gettext("The record is not kept: this browser's storage is full.")
            : texts.gettext("The record is not kept: this browser does not allow the page to store it.");
    }

    function read(name) {
        return storage().getItem(keyOf(name)) ?? "";
    }

    // One CSV line: a table's header is written before its first.
    function add(name, header, line) {
        try {
            let text = read(name);
            if (!text.startsWith(header + "\r\n")) {
                // Not a table of ours: kept aside under a name of its own.
                if (text !== "") storage().setItem(keyOf(name) + ".bad-" + Date.now(), text);
                text = header + "\r\n";
            }
            storage().setItem(keyOf(name), text + line + "\r\n");
        } catch (error) {
            cannotKeep(error);
        }
    }

    // The rows of CSV text as the game writes it (RFC 4180).
    function parse(text) {
        const rows = [];
        let row = [];
        let field = "";
        let quoted = false;
        for (let i = 0; i < text.length; i += 1) {
            const c = text[i];
            if (quoted) {
                if (c === '"' && text[i + 1] === '"') {
                    field += '"';
                    i += 1;
                } else if (c === '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c === '"') {
                quoted = true;
            } else if (c === ",") {
                row.push(field);
                field = "";
            } else if (c === "\r" && text[i + 1] === "\n") {
                row.push(field);
                rows.push(row);
                row = [];
                field = "";
                i += 1;
            } else {
                field += c;
            }
        }
        return rows;
    }

    // The table's words in the page's language; the files keep their own.
    function headers() {
        return [texts.gettext("Started"), texts.gettext("Player"), texts.gettext("Language"), texts.gettext("Game"),
            texts.gettext("Right"), texts.gettext("Tried"), texts.gettext("Percent"), texts.gettext("Seconds"),
            texts.gettext("Ended")];
    }

    function shown(column, value) {
        const words = {
            3: { cents: texts.gettext("Cents"), dollars: texts.gettext("Dollars"),
                "dollars-and-cents": texts.gettext("Dollars and cents") },
            8: { report: texts.gettext("Report"), quit: texts.gettext("Quit") },
        };
        return words[column]?.[value] ?? value;
    }

    function fillTable() {
        let text = "";
        try {
            text = read("games");
        } catch (error) {
            cannotKeep(error);
        }
        const rows = parse(text).slice(1);
        table.replaceChildren();
        const head = table.createTHead().insertRow();
        for (const header of headers()) {
            const cell = document.createElement("th");
            cell.scope = "col";
            cell.textContent = header;
            head.append(cell);
        }
        const body = table.createTBody();
        for (const row of rows) {
            const line = body.insertRow();
            row.forEach((value, column) => {
                line.insertCell().textContent = shown(column, value);
            });
        }
        table.hidden = rows.length === 0;
        emptyLine.hidden = rows.length > 0;
        clearButton.disabled = rows.length === 0;
        for (const name of kTables) {
            let file = "";
            try {
                file = read(name);
            } catch (error) {
                cannotKeep(error);
            }
            const link = links[name];
            if (link.href.startsWith("blob:")) URL.revokeObjectURL(link.href);
            link.href = URL.createObjectURL(new Blob([file], { type: "text/csv;charset=utf-8" }));
            link.hidden = file === "";
        }
    }

    function open() {
        fillTable();
        dialog.showModal();
        closeButton.focus();
    }

    function clear() {
        if (!window.confirm(texts.gettext("Clear the record of every game played in this browser? This cannot be undone."))) {
            return;
        }
        try {
            for (const name of kTables) storage().removeItem(keyOf(name));
        } catch (error) {
            cannotKeep(error);
        }
        fillTable();
    }

    // The button's words, each written where it differs from the page's own:
    // a write makes the browser lay the panel out again.
    function nameTheButton() {
        texts.setText(button, texts.gettext("Record"));
        texts.setAttribute(button, "title", texts.gettext("The games played in this browser"));
    }

    function nameTheRecord() {
        dialog.querySelector("h2").textContent = texts.gettext("The games played in this browser");
        dialog.querySelector(".kept").textContent =
            texts.gettext("The record stays in this browser, on this device: nothing is sent anywhere.");
        emptyLine.textContent = texts.gettext("No game has been recorded yet in this browser.");
        links.games.textContent = texts.gettext("Download the games (CSV)");
        links.answers.textContent = texts.gettext("Download the answers (CSV)");
        clearButton.textContent = texts.gettext("Clear the record");
        closeButton.textContent = texts.gettext("Close");
    }

    // What the address asked for that the game cannot take; the game does
    // not start.
    function refusedSetting(name, value) {
        const line = name === "questions"
            ? texts.gettext("The address asks for {value} questions: a game has 1 to 50 (?questions=N). Change the address, then reload the page.")
            : texts.gettext("The address names the player {value}: a name has at most 40 letters, digits, spaces or hyphens. Change the address, then reload the page.");
        window.TavloPage.refusedSetting(line.replace("{value}", value));
    }

    // The dialog and the button's listeners once the page's controls are
    // set up (tavlo-page.js), after the first frame or as the panel is
    // first reached; the dialog is never shown before.
    function setUp() {
        button.addEventListener("click", open);
        clearButton.addEventListener("click", clear);
        closeButton.addEventListener("click", () => dialog.close());
        nameTheRecord();
    }

    nameTheButton();
    if (window.TavloPage?.controlsSetUp) setUp();
    else window.addEventListener("tavlo-controls", setUp, { once: true });

    window.TavloRecord = { add, refusedSetting, parse };
})();
