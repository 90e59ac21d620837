// Writes the page around the browser build, at build time:
//   node make_page.mjs site PAGE_FOLDER SITE_FOLDER FILE...
// index.html, the manifest and the service worker in SITE_FOLDER, from their
// templates in PAGE_FOLDER, for the FILEs of the site (already there): the
// page's scripts written into the page, each address with the build's id (a
// digest of every file and script), the page with the length and SHA-256 of
// the game's script, WebAssembly and data, and the service worker with the
// list of files it keeps. Every script is minified (minify.mjs), with a
// source map of it as written beside it (NAME.js.map).
//   node make_page.mjs shell PAGE_FOLDER SHELL
// The page for emscripten's one-file output: the page's scripts written
// into it, minified, no file beside it.
import { createHash } from "node:crypto";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";

import { minifyScript } from "./minify.mjs";

const kGameFiles = ["tavlo-penka.js", "tavlo-penka.wasm", "tavlo-penka.data"];
const kTemplates = ["index.html", "tavlo-penka.webmanifest", "tavlo-sw.js"];

function sha256(bytes) {
    return createHash("sha256").update(bytes).digest("hex");
}

function fill(template, values) {
    return template.replace(/@(TAVLO_[A-Z_]+)@/g, (whole, name) => {
        if (!(name in values)) throw new Error(`${whole}: no value for it`);
        return values[name];
    });
}

const kGameScriptLine = /^<!-- the game's script: @TAVLO_GAME_SCRIPT@ -->\n/m;
const kScriptTag = /<script src="([A-Za-z0-9_-]+\.js)(\?v=@TAVLO_BUILD_ID@)?"><\/script>\n/g;
// Scripts the build writes (the catalogues from po/) are read from this
// folder, the others from the page's.
let generatedFolder = null;

function scriptPath(pageFolder, name) {
    const written = generatedFolder ? join(generatedFolder, name) : null;
    return written && existsSync(written) ? written : join(pageFolder, name);
}

// The page with its scripts written in, minified; with `mapFolder`, each
// script's source map is written there.
async function inline(page, pageFolder, mapFolder = null) {
    const scripts = new Map();
    for (const [, name] of page.matchAll(kScriptTag)) {
        const written = readFileSync(scriptPath(pageFolder, name), "utf8");
        const { code, map } = await minifyScript(written, name, mapFolder ? `${name}.map` : null);
        if (/<\/script/i.test(code)) throw new Error(`${name}: it cannot be written into the page as it is`);
        if (map) writeFileSync(join(mapFolder, `${name}.map`), map);
        scripts.set(name, code);
    }
    return page.replace(kScriptTag, (tag, name) => `<script>${scripts.get(name)}</script>\n`);
}

async function writeSite(pageFolder, siteFolder, names) {
    const files = {};
    const whole = createHash("sha256");
    for (const name of names) {
        const bytes = readFileSync(join(siteFolder, name));
        files[name] = { size: bytes.length, sha256: sha256(bytes) };
        whole.update(`${name} ${files[name].sha256}\n`);
    }
    const templates = Object.fromEntries(kTemplates.map((name) => [name, readFileSync(join(pageFolder, name), "utf8")]));
    for (const name of kTemplates) whole.update(`${name} ${sha256(templates[name])}\n`);
    for (const [, name] of templates["index.html"].matchAll(kScriptTag)) {
        whole.update(`${name} ${sha256(readFileSync(scriptPath(pageFolder, name)))}\n`);
    }
    const id = whole.digest("hex").slice(0, 16);

    // The game's script runs only where its bytes have this digest.
    const integrity = "sha256-" + Buffer.from(files["tavlo-penka.js"].sha256, "hex").toString("base64");
    const game = { id, files: Object.fromEntries(kGameFiles.map((name) => [name, files[name]])) };
    game.files["tavlo-penka.js"] = { ...game.files["tavlo-penka.js"], integrity };
    const cached = ["./", `tavlo-penka.webmanifest?v=${id}`, ...names.map((name) => `${name}?v=${id}`)];
    const values = {
        TAVLO_BUILD_ID: id,
        TAVLO_BUILD_FILES: JSON.stringify(game),
        TAVLO_GAME_SCRIPT_INTEGRITY: integrity,
        TAVLO_CACHED_FILES: JSON.stringify(cached, null, 1),
        TAVLO_GAME_SCRIPT: "",
    };
    // The page's scripts are written into it (the catalogues and the
    // language's choice first, so that the loading line is in the page's
    // language), so that the line shows with its first paint, laid out as
    // it stays, not a round trip later.
    const page = await inline(templates["index.html"].replace(kGameScriptLine, ""), pageFolder, siteFolder);
    writeFileSync(join(siteFolder, "index.html"), fill(page, values));
    writeFileSync(join(siteFolder, "tavlo-penka.webmanifest"), fill(templates["tavlo-penka.webmanifest"], values));
    const worker = await minifyScript(fill(templates["tavlo-sw.js"], values), "tavlo-sw.js", "tavlo-sw.js.map");
    writeFileSync(join(siteFolder, "tavlo-sw.js"), worker.code);
    writeFileSync(join(siteFolder, "tavlo-sw.js.map"), worker.map);
}

async function writeShell(pageFolder, shell) {
    let page = readFileSync(join(pageFolder, "index.html"), "utf8");
    // Nothing lies beside the one file: no icons, no manifest, no files to
    // download.
    page = page.replace(/^<link rel="(icon|apple-touch-icon|manifest)"[^\n]*\n/gm, "");
    page = page.replace(/^<!-- The game's files download [^]*?<!-- end of the early downloads -->\n/m, "");
    // The loader goes last, just before the game's script: in the one file
    // it hooks into the game's start as that script begins.
    // The mark the first paint waits for goes with it.
    const loader = /<script src="tavlo-loader\.js[^"]*"><\/script>\n<template id="tavlo-loading-said"><\/template>\n/;
    if (!loader.test(page)) throw new Error("index.html: no loader, or no mark after it");
    page = page.replace(loader, "").replace(kGameScriptLine,
        '<script src="tavlo-loader.js"></script>\n<template id="tavlo-loading-said"></template>\n{{{ SCRIPT }}}\n');
    page = await inline(page, pageFolder);
    page = fill(page, { TAVLO_BUILD_FILES: JSON.stringify({ single: true }) });
    if (!page.includes("{{{ SCRIPT }}}")) throw new Error("index.html: no place for the game's script");
    writeFileSync(shell, page);
}

const argv = process.argv.slice(2);
if (argv[0] === "--generated") {
    generatedFolder = argv[1];
    argv.splice(0, 2);
}
const [mode, pageFolder, target, ...names] = argv;
if (mode === "site" && target && names.length > 0) {
    await writeSite(pageFolder, target, names.map((name) => basename(name)));
} else if (mode === "shell" && target) {
    await writeShell(pageFolder, target);
} else {
    console.error("usage: node make_page.mjs [--generated FOLDER] site PAGE_FOLDER SITE_FOLDER FILE... | shell PAGE_FOLDER SHELL");
    process.exit(2);
}
