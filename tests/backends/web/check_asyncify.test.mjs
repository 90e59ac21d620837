// The browser build's check of its waits (src/backends/web/check_asyncify.mjs)
// on a small module of its own, assembled with binaryen's wasm-as: each
// function that can be on the stack at a wait, by a direct call, a call
// through the table, an invoke_* of a constant or computed function and a
// dynCall_* and a legalfunc$invoke_* (which passes 64-bit arguments on), is
// named when it is left uninstrumented; the functions that
// cannot wait may be left as they are.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const kCheck = join(dirname(fileURLToPath(import.meta.url)), "../../../src/backends/web/check_asyncify.mjs");

// The module's functions in index order (the imports first), as the symbol
// map names them, with the WebAssembly of each defined one's body. The
// table holds ByPointer at 1, ByInvoke at 2 and Quiet at 3.
const kImports = [
    ["TavloSleep", "(func $sleep)"],
    ["invoke_vii", "(func $invoke_vii (param i32 i32 i32))"],
    ["TavloLog", "(func $log (param i32))"],
];
const kFunctions = [
    ["asyncify_start_unwind", "$start_unwind (param i32) (global.set $state (i32.const 1)) (global.set $data (local.get 0))"],
    ["main", "$main (call $program)"],
    ["tavlo::Program()", "$program (call $waits) (call_indirect (type $v) (global.get $pointer))"],
    ["tavlo::Waits()", "$waits (call $sleep)"],
    ["tavlo::ByPointer()", "$by_pointer (type $v) (call $sleep)"],
    ["tavlo::ByInvoke(int, int)", "$by_invoke (type $ii) (call $sleep)"],
    ["tavlo::Quiet(int, int)", "$quiet (type $ii) (call $log (local.get 0))"],
    ["tavlo::ConstantInvoke()", "$constant_invoke (call $invoke_vii (i32.const 2) (i32.const 0) (i32.const 0))"],
    ["tavlo::QuietInvoke()", "$quiet_invoke (call $invoke_vii (i32.const 3) (i32.const 0) (i32.const 0))"],
    ["tavlo::ComputedInvoke()", "$computed_invoke (call $invoke_vii (global.get $pointer) (i32.const 0) (i32.const 0))"],
    ["legalfunc$invoke_vii", "$legal_invoke (param i32 i32 i32) (call $invoke_vii (local.get 0) (local.get 1) (local.get 2))"],
    ["tavlo::WideInvoke()", "$wide_invoke (call $legal_invoke (i32.const 2) (i32.const 0) (i32.const 0))"],
    ["dynCall_vii", "$dyncall_vii (param i32 i32 i32) (call_indirect (type $ii) (local.get 1) (local.get 2) (local.get 0))"],
    ["std::__2::LibraryHandler()", "$library (call_indirect (type $v) (global.get $pointer))"],
    ["tavlo::NeverWaits()", "$never_waits (call $log (i32.const 0))"],
];
const kMayWait = ["main", "tavlo::Program()", "tavlo::Waits()", "tavlo::ByPointer()", "tavlo::ByInvoke(int, int)",
                  "tavlo::ConstantInvoke()", "tavlo::ComputedInvoke()", "legalfunc$invoke_vii", "tavlo::WideInvoke()",
                  "dynCall_vii"];

// Instrumented functions read asyncify's state first, as asyncify's do.
// bodies replaces the WebAssembly of the functions it names.
function moduleText(instrumented, bodies = {}) {
    const imports = kImports.map(([, func], i) => `  (import "a" "${String.fromCharCode(97 + i)}" ${func})`);
    const functions = kFunctions.map(([name, declared]) => {
        const func = bodies[name] ?? declared;
        const open = /^(\$\S+(?: \(type \$\w+\))?(?: \(param[^)]*\))?)(.*)$/.exec(func);
        const reads = instrumented.has(name) && name !== "asyncify_start_unwind" ? " (drop (global.get $state))" : "";
        return `  (func ${open[1]}${reads}${open[2]})`;
    });
    return `(module
  (type $v (func))
  (type $ii (func (param i32 i32)))
${imports.join("\n")}
  (global $state (mut i32) (i32.const 0))
  (global $data (mut i32) (i32.const 0))
  (global $pointer (mut i32) (i32.const 1))
  (memory 1)
  (table 4 4 funcref)
  (elem (i32.const 1) $by_pointer $by_invoke $quiet)
  (export "main" (func $main))
  (export "start" (func $start_unwind))
${functions.join("\n")}
)
`;
}

// The check's run on the module, as the site has it (a .wasm beside its
// script) or, with onePage, as the one file has it (the page carries the
// script and the WebAssembly in base64).
function check(instrumented, bodies = {}, { onePage = false } = {}) {
    const folder = mkdtempSync(join(tmpdir(), "tavlo-asyncify-"));
    try {
        writeFileSync(join(folder, "game.wat"), moduleText(instrumented, bodies));
        const assembled = spawnSync("wasm-as", [join(folder, "game.wat"), "-o", join(folder, "game.wasm")], { encoding: "utf8" });
        assert.equal(assembled.status, 0, assembled.stderr);
        const names = [...kImports, ...kFunctions].map(([name], i) => `${i}:${name.replaceAll("(", "\\28").replaceAll(")", "\\29")}`);
        writeFileSync(join(folder, "game.js.symbols"), names.join("\n") + "\n");
        const script = "var imports = { a: __asyncjs__TavloSleep, b: invoke_vii, c: TavloLog };\n";
        let files = ["game.wasm", "game.js.symbols", "game.js"];
        if (onePage) {
            const wasm = readFileSync(join(folder, "game.wasm")).toString("base64");
            writeFileSync(join(folder, "game.html"), `<script>${script}var wasmBinaryFile = "data:application/octet-stream;base64,${wasm}";</script>`);
            files = ["game.html", "game.js.symbols", "game.html"];
        } else {
            writeFileSync(join(folder, "game.js"), script);
        }
        const run = spawnSync(process.execPath, [kCheck, ...files.map((file) => join(folder, file))], { encoding: "utf8" });
        return { status: run.status, output: run.stdout + run.stderr, glueKept: existsSync(join(folder, files[2])) };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const kAll = new Set(kFunctions.map(([name]) => name));

test("a module whose every function is instrumented passes, counting the functions that can wait", () => {
    const result = check(kAll);
    assert.equal(result.status, 0, result.output);
    assert.match(result.output, new RegExp(`${kMayWait.length} functions can be on the stack at a wait, all instrumented`));
    assert.ok(result.glueKept);
});

for (const name of kFunctions.map(([name]) => name).filter((name) => name !== "asyncify_start_unwind")) {
    const mayWait = kMayWait.includes(name);
    test(`${name} left uninstrumented ${mayWait ? "fails the check, named, and the script is removed" : "passes"}`, () => {
        const result = check(new Set([...kAll].filter((other) => other !== name)));
        if (!mayWait) {
            assert.equal(result.status, 0, result.output);
            return;
        }
        assert.equal(result.status, 1, result.output);
        const named = [...result.output.matchAll(/^  (\S.*)$/gm)].map((match) => match[1]);
        assert.deepEqual(named, [name], result.output);
        assert.match(result.output, /TavloSleep/, "with its way to the wait");
        assert.equal(result.glueKept, false, "so that the next build links again");
    });
}

test("a script that names no EM_ASYNC_JS import is refused", () => {
    const folder = mkdtempSync(join(tmpdir(), "tavlo-asyncify-"));
    try {
        writeFileSync(join(folder, "game.wat"), moduleText(kAll));
        assert.equal(spawnSync("wasm-as", [join(folder, "game.wat"), "-o", join(folder, "game.wasm")]).status, 0);
        writeFileSync(join(folder, "game.js.symbols"), [...kImports, ...kFunctions].map(([name], i) => `${i}:${name}`).join("\n"));
        writeFileSync(join(folder, "game.js"), "var nothing;\n");
        const run = spawnSync(process.execPath, [kCheck, join(folder, "game.wasm"), join(folder, "game.js.symbols"), join(folder, "game.js")],
                              { encoding: "utf8" });
        assert.equal(run.status, 1);
        assert.match(run.stderr, /names no EM_ASYNC_JS import/);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});

test("a module in which main reaches no wait is refused: its calls were not read", () => {
    const result = check(kAll, { main: "$main (nop)" });
    assert.equal(result.status, 1, result.output);
    assert.match(result.output, /no way from main to a wait/);
});

test("the one file's page, with its WebAssembly in base64, is checked the same", () => {
    const whole = check(kAll, {}, { onePage: true });
    assert.equal(whole.status, 0, whole.output);
    assert.match(whole.output, new RegExp(`${kMayWait.length} functions can be on the stack at a wait, all instrumented`));
    const missed = check(new Set([...kAll].filter((name) => name !== "tavlo::ByPointer()")), {}, { onePage: true });
    assert.equal(missed.status, 1, missed.output);
    assert.deepEqual([...missed.output.matchAll(/^  (\S.*)$/gm)].map((match) => match[1]), ["tavlo::ByPointer()"]);
    assert.equal(missed.glueKept, false, "the page is removed, so that the next build links again");
});
