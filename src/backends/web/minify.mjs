// The page's scripts made small for the wire, at build time, with terser
// (pinned in package-lock.json beside this file, installed by
// tools/install-deps --web). Names are shortened only inside each script:
// what one script defines for another (the game's Module, TavloPage...)
// keeps its name. Where a source map is asked for, it carries the script
// as it was written, for reading and debugging in the browser's tools.
//   node minify.mjs FILE [MAP]
// minifies FILE in place, writing its map to MAP (named in the script);
//   node minify.mjs --in-page PAGE
// minifies the game's script written into PAGE (the one-file build).
import { readFileSync, writeFileSync } from "node:fs";
import { basename } from "node:path";
import { fileURLToPath } from "node:url";
import { minify } from "terser";

// The script `code`, minified; with `mapName`, its map too (as `map`), for
// a script known to the browser as `name`.
export async function minifyScript(code, name, mapName = null, preamble = undefined) {
    const options = {
        ecma: 2020,
        compress: { passes: 2 },
        mangle: true,
        format: { comments: false, preamble },
    };
    if (mapName) options.sourceMap = { filename: name, url: mapName, includeSources: true };
    const result = await minify({ [name]: code }, options);
    return { code: result.code, map: mapName ? result.map : null };
}

// The game's script in the page: the block that begins with its Module.
async function minifyInPage(file) {
    const page = readFileSync(file, "utf8");
    const begin = page.indexOf("var Module");
    const open = page.lastIndexOf("<script>", begin);
    const close = page.indexOf("</script>", begin);
    if (begin < 0 || open < 0 || close < 0 || page.slice(open + "<script>".length, begin).trim() !== "") {
        throw new Error(`${file}: no game's script in it`);
    }
    const { code } = await minifyScript(page.slice(begin, close), "tavlo-penka.js");
    if (/<\/script/i.test(code)) throw new Error(`${file}: the game's script cannot be written into the page`);
    writeFileSync(file, page.slice(0, begin) + code + page.slice(close));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    if (process.argv[2] === "--in-page" && process.argv.length === 4) {
        await minifyInPage(process.argv[3]);
        process.exit(0);
    }
    // --compile-on-load: the browser is told that every function of the
    // script runs as the page starts, so that it compiles them all with
    // the script, off the page's thread where it can, not one by one on
    // their first calls.
    const eager = process.argv[2] === "--compile-on-load";
    const [file, mapFile] = process.argv.slice(eager ? 3 : 2);
    if (!file) {
        console.error("usage: node minify.mjs [--compile-on-load] FILE [MAP]");
        process.exit(2);
    }
    const { code, map } = await minifyScript(readFileSync(file, "utf8"), basename(file), mapFile ? basename(mapFile) : null,
                                             eager ? "//# allFunctionsCalledOnLoad" : undefined);
    writeFileSync(file, code);
    if (mapFile) writeFileSync(mapFile, map);
}
