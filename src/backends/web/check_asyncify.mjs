// Checks a linked game's WebAssembly for a wait that would corrupt it: a
// function that can be on the stack when the page suspends the program (a
// call to an EM_ASYNC_JS import) but that asyncify left as it was. Such a
// function would run on past the suspension as if the wait had returned,
// and nothing else would show it.
//
//   node check_asyncify.mjs [--wasm-dis PROGRAM] [--list] WASM SYMBOLS GLUE
//
// WASM is the linked .wasm, SYMBOLS the map that --emit-symbol-map wrote
// for it (index:name), GLUE the game's script as emcc wrote it, which names
// every EM_ASYNC_JS import. For the one file, WASM and GLUE are both the
// page emcc wrote, which carries the WebAssembly in base64. The call graph
// is read from the binary itself, so it is the one that runs, inlining and
// all:
//   - a direct call is an edge;
//   - a call through an invoke_* import (a call inside a try block) whose
//     first operand is a constant reaches the table's function it names;
//   - an indirect call (call_indirect, or an invoke_* of a computed
//     function) may reach any function in the table of its type, a call of
//     another type trapping. It is followed wherever the program's own code
//     makes it (any function with "tavlo" in its name, whatever the
//     platform's and the program's routines were inlined into), in main,
//     in the dynCall_* exports that the invoke_* imports call back, in the
//     legalfunc$invoke_* that pass an invoke's 64-bit arguments on, and in
//     std::function; not in the rest of the C and C++ libraries, whose
//     calls through pointers (the new and terminate handlers, the
//     exceptions' type information, the error categories, the C library's
//     files) never reach the program's waits. (Following those too would
//     take nearly every function for one that can wait, through a handler
//     of the same type as the program's entry.)
// Every function from which a suspending import can be reached must be
// instrumented, that is, must read asyncify's state. When one is not, the
// check names each with its way to the wait, removes GLUE (so that the
// next build links again and fails again) and exits with status 1. --list
// prints the functions that can be on the stack at a wait, one a line,
// and checks nothing.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// Imports that emscripten itself always treats as suspending.
const emscriptenSuspending = new Set([
    "emscripten_sleep", "emscripten_wget", "emscripten_wget_data", "emscripten_idb_load", "emscripten_idb_store",
    "emscripten_idb_delete", "emscripten_idb_exists", "emscripten_idb_load_blob", "emscripten_idb_store_blob",
    "SDL_Delay", "emscripten_scan_registers", "emscripten_lazy_load_code", "emscripten_fiber_swap", "fd_sync",
    "__wasi_fd_sync", "_emval_await", "_dlopen_js",
]);

// The functions whose indirect calls can be on the way to a wait.
const followsIndirectCalls =
    /tavlo|^main$|^main::|^dynCall_|^legalstub\$dynCall_|^legalfunc\$invoke_|^std::__2::function<|^std::__2::__function::/;

function fail(message) {
    process.stderr.write(`check_asyncify: ${message}\n`);
    process.exit(1);
}

// The names the symbol map gives, with binaryen's escapes undone.
function readSymbols(path) {
    const names = new Map();
    for (const line of readFileSync(path, "utf8").split("\n")) {
        const match = /^(\d+):(.*)$/.exec(line);
        if (!match) continue;
        names.set(Number(match[1]), match[2].replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16))));
    }
    return names;
}

function typeName(params, results) {
    return `${params.length ? params.join("_") : "none"}_=>_${results.length ? results.join("_") : "none"}`;
}

function typesOfHeader(text) {
    const params = [];
    const results = [];
    for (const [, kind, body] of text.matchAll(/\((param|result)((?:\s+(?:\$\S+\s+)?[if](?:32|64))+)\)/g)) {
        const types = body.trim().split(/\s+/).filter(word => !word.startsWith("$"));
        (kind === "param" ? params : results).push(...types);
    }
    return typeName(params, results);
}

const invokeLetters = { v: "none", i: "i32", j: "i64", f: "f32", d: "f64" };

// The type of the table's function an invoke_SIG calls: SIG is its result
// and then its parameters.
function invokeTarget(signature) {
    const [result, ...params] = [...signature].map(letter => invokeLetters[letter]);
    return typeName(params, result === "none" ? [] : [result]);
}

// The WebAssembly as wasm-dis prints it, from a .wasm or from the one
// file's page.
function disassemble(wasmDis, wasmPath) {
    if (!wasmPath.endsWith(".html")) return execFileSync(wasmDis, [wasmPath], { maxBuffer: 1 << 28, encoding: "utf8" });
    const embedded = /data:application\/octet-stream;base64,(AGFzbQ[A-Za-z0-9+/=]*)/.exec(readFileSync(wasmPath, "utf8"));
    if (!embedded) fail(`${wasmPath} carries no WebAssembly`);
    const folder = mkdtempSync(join(tmpdir(), "check-asyncify-"));
    try {
        writeFileSync(join(folder, "embedded.wasm"), Buffer.from(embedded[1], "base64"));
        return execFileSync(wasmDis, [join(folder, "embedded.wasm")], { maxBuffer: 1 << 28, encoding: "utf8" });
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The module as wasm-dis prints it (folded, one operand a line): each
// function's type, calls and the globals it reads and sets.
function readModule(wasmDis, wasmPath) {
    const text = disassemble(wasmDis, wasmPath);
    const lines = text.split("\n");
    const functions = [];  // by index: imports first, as the symbol map counts
    const importCount = lines.filter(line => /^ \(import "[^"]*" "[^"]*" \(func /.test(line)).length;
    const indexOf = name => {
        const imported = /^\$fimport\$(\d+)$/.exec(name);
        if (imported) return Number(imported[1]);
        const defined = /^\$(\d+)$/.exec(name);
        if (defined) return importCount + Number(defined[1]);
        fail(`a function named ${name} in wasm-dis's text`);
    };
    const table = [];
    // Each type by its name in the text, as its parameters and results.
    const types = new Map();
    const typeOf = header => {
        const named = /\(type (\$[^\s)]+)\)/.exec(header);
        if (!named) return typesOfHeader(header);
        if (!types.has(named[1])) fail(`a function of an undeclared type ${named[1]}`);
        return types.get(named[1]);
    };
    let current = null;
    for (let i = 0; i < lines.length; i++) {
        const line = lines[i];
        let match;
        if ((match = /^ \(type (\$\S+) \(func(.*)\)\)$/.exec(line))) {
            types.set(match[1], typesOfHeader(match[2]));
        } else if ((match = /^ \(import "[^"]*" "[^"]*" \(func (\S+)(.*)\)\)$/.exec(line))) {
            functions[indexOf(match[1])] = { type: typeOf(match[2]), imported: true, calls: [] };
        } else if ((match = /^ \(func (\S+)(.*)$/.exec(line))) {
            current = { type: typeOf(match[2]), imported: false, calls: [], globals: new Set(), setToOne: new Set() };
            functions[indexOf(match[1])] = current;
        } else if ((match = /^ \(elem \(i32\.const (\d+)\)(.*)\)$/.exec(line))) {
            const offset = Number(match[1]);
            match[2].trim().split(/\s+/).forEach((name, k) => { table[offset + k] = indexOf(name); });
        } else if (/^ \(/.test(line)) {
            current = null;
        } else if (current) {
            if ((match = /\(call (\$[^\s)]+)\)*$/.exec(line))) {
                const operand = /^\s*\(i32\.const (\d+)\)/.exec(lines[i + 1] ?? "");
                current.calls.push({ direct: indexOf(match[1]), constant: operand ? Number(operand[1]) : null });
            } else if ((match = /\(call_indirect (?:\$\S+ )?\(type (\$[^\s)]+)\)/.exec(line))) {
                if (!types.has(match[1])) fail(`an indirect call of an undeclared type ${match[1]}`);
                current.calls.push({ indirect: types.get(match[1]) });
            } else if (/\((?:return_)?call(?:_indirect|_ref)?\b/.test(line)) {
                fail(`a call that the check cannot read: ${line.trim()}`);
            }
            for (const [, global] of line.matchAll(/\(global\.[gs]et (\$[^\s)]+)/g)) current.globals.add(global);
            const setting = /\(global\.set (\$[^\s)]+)$/.exec(line);
            if (setting && /^\s*\(i32\.const 1\)/.test(lines[i + 1] ?? "")) current.setToOne.add(setting[1]);
        }
    }
    return { functions, table, importCount };
}

function main() {
    const args = process.argv.slice(2);
    let wasmDis = "wasm-dis";
    let listOnly = false;
    const files = [];
    for (let i = 0; i < args.length; i++) {
        if (args[i] === "--list") listOnly = true;
        else if (args[i] === "--wasm-dis") wasmDis = args[++i];
        else files.push(args[i]);
    }
    const [wasmPath, symbolsPath, gluePath] = files;
    if (files.length !== 3 || !wasmDis) fail("usage: check_asyncify.mjs [--wasm-dis PROGRAM] [--list] WASM SYMBOLS GLUE");
    const names = readSymbols(symbolsPath);
    const { functions, table, importCount } = readModule(wasmDis, wasmPath);
    const nameOf = index => names.get(index) ?? `function ${index}`;
    if (names.size !== functions.length) fail(`${symbolsPath} names ${names.size} functions, the WebAssembly has ${functions.length}`);

    const glue = readFileSync(gluePath, "utf8");
    const suspending = new Set([...glue.matchAll(/__asyncjs__(\w+)/g)].map(match => match[1]));
    if (suspending.size === 0) fail(`${gluePath} names no EM_ASYNC_JS import: is it the game's script as emcc wrote it?`);
    for (const name of emscriptenSuspending) suspending.add(name);

    const tableOfType = new Map();
    for (const index of table) {
        if (index === undefined) continue;
        const type = functions[index].type;
        if (!tableOfType.has(type)) tableOfType.set(type, new Set());
        tableOfType.get(type).add(index);
    }
    // Each function's callees, as the program can reach them at run time.
    const callees = functions.map((func, caller) => {
        const reached = new Set();
        const follows = followsIndirectCalls.test(nameOf(caller));
        for (const call of func.calls) {
            if (call.indirect !== undefined) {
                if (!follows) continue;
                for (const target of tableOfType.get(call.indirect) ?? []) reached.add(target);
                continue;
            }
            const invoke = /^(?:legalimport\$)?invoke_([vijfd]+)$/.exec(nameOf(call.direct));
            if (!invoke || !functions[call.direct].imported) {
                reached.add(call.direct);
            } else if (call.constant !== null) {
                if (table[call.constant] === undefined) fail(`${nameOf(call.direct)} of an empty table slot ${call.constant}`);
                reached.add(table[call.constant]);
            } else if (follows) {
                for (const target of tableOfType.get(invokeTarget(invoke[1])) ?? []) reached.add(target);
            }
        }
        return reached;
    });
    const callers = functions.map(() => new Set());
    callees.forEach((reached, caller) => { for (const callee of reached) callers[callee].add(caller); });

    const roots = [];
    for (let index = 0; index < importCount; index++) if (suspending.has(nameOf(index))) roots.push(index);
    if (roots.length === 0) fail("no suspending import in the WebAssembly");
    // Every function from which a suspending import can be reached, with the
    // callee by which it does (to show the path).
    const towardWait = new Map(roots.map(root => [root, null]));
    const queue = [...roots];
    while (queue.length) {
        const callee = queue.shift();
        for (const caller of callers[callee]) {
            if (towardWait.has(caller)) continue;
            towardWait.set(caller, callee);
            queue.push(caller);
        }
    }
    const mayWait = [...towardWait.keys()].filter(index => !functions[index].imported);
    // The program waits for its first key on the way from main: a graph in
    // which main cannot reach a wait was not read right.
    if (!mayWait.some(index => nameOf(index) === "main")) fail(`no way from main to a wait in ${wasmPath}: its calls were not read`);
    if (listOnly) {
        for (const index of mayWait.sort((a, b) => nameOf(a).localeCompare(nameOf(b)))) console.log(nameOf(index));
        return;
    }

    // asyncify's state is the global that asyncify_start_unwind sets to 1
    // (unwinding).
    const startUnwind = [...names].find(([, name]) => name === "asyncify_start_unwind");
    if (!startUnwind) fail("the WebAssembly has no asyncify_start_unwind: was it linked with -sASYNCIFY?");
    const stateGlobals = functions[startUnwind[0]].setToOne;
    if (stateGlobals.size !== 1) fail("asyncify_start_unwind does not set one global to 1: which is asyncify's state?");
    const helpers = new Set([...names].filter(([, name]) => name.startsWith("asyncify_")).map(([index]) => index));
    const instrumented = index => [...functions[index].globals].some(global => stateGlobals.has(global));
    const missed = mayWait.filter(index => !helpers.has(index) && !instrumented(index));
    if (missed.length === 0) {
        const count = functions.filter((func, index) => !func.imported && !helpers.has(index) && instrumented(index)).length;
        console.log(`check_asyncify: ${mayWait.length} functions can be on the stack at a wait, all instrumented (${count} instrumented in all)`);
        return;
    }
    const pathOf = index => {
        const path = [];
        for (let at = index; at !== null; at = towardWait.get(at)) path.push(nameOf(at));
        return path.join("\n      -> ");
    };
    process.stderr.write(`check_asyncify: ${missed.length} function${missed.length === 1 ? "" : "s"} can be on the stack at a wait but ${missed.length === 1 ? "is" : "are"} not instrumented;\n` +
                         "add each to asyncify_only in src/backends/web/CMakeLists.txt:\n");
    for (const index of missed) process.stderr.write(`  ${nameOf(index)}\n      -> ${pathOf(towardWait.get(index))}\n`);
    rmSync(gluePath, { force: true });
    process.exit(1);
}

main();
