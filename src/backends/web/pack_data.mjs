// The browser build's data package, at build time. The page downloads it
// whole (its length and SHA-256 checked) and the WebAssembly reads its files
// from memory (data_package.h), with no file system:
//   node pack_data.mjs package PACKAGE FILE...
// writes the FILEs into PACKAGE, each under its own name (no folder);
//   node pack_data.mjs cpp SOURCE PACKAGE
// writes a C++ source that compiles PACKAGE into the program (the one file,
// which downloads nothing), as DataPackageBytes().
//
// A package is a table, then the files' bytes one after the other in its
// order, with nothing between or after them:
//   tavlo-penka data 1\n
//   NAME SIZE\n            (one line a file: its name, and its size in bytes)
//   \n
import { readFileSync, writeFileSync } from "node:fs";
import { basename } from "node:path";
import { fileURLToPath } from "node:url";

const kFirstLine = "tavlo-penka data 1\n";
// A name the table can hold: no space, no line end, no folder.
const kName = /^[A-Za-z0-9$._-]+$/;

export function packageOf(files) {
    const table = files.map(({ name, bytes }) => {
        if (!kName.test(name)) throw new Error(`${name}: a data file's name may not hold that`);
        return `${name} ${bytes.length}\n`;
    });
    return Buffer.concat([Buffer.from(kFirstLine + table.join("") + "\n", "latin1"), ...files.map((file) => file.bytes)]);
}

// Each file of a package: its name and where its bytes are, [start, end).
export function filesOfPackage(bytes) {
    const text = Buffer.from(bytes).toString("latin1");
    if (!text.startsWith(kFirstLine)) throw new Error("not a data package");
    const tableEnd = text.indexOf("\n\n", kFirstLine.length - 1);
    if (tableEnd < 0) throw new Error("a data package without the end of its table");
    const lines = text.slice(kFirstLine.length, tableEnd + 1).split("\n").filter((line) => line !== "");
    let start = tableEnd + 2;
    return lines.map((line) => {
        const [name, size] = line.split(" ");
        const file = { name, start, end: start + Number(size) };
        start = file.end;
        return file;
    });
}

function cppSource(bytes) {
    const lines = [];
    for (let i = 0; i < bytes.length; i += 24) lines.push("    " + [...bytes.subarray(i, i + 24)].join(",") + ",");
    return `// Written by pack_data.mjs: the data package, compiled into the program.
#include "data_package.h"

namespace {

const std::uint8_t kPackage[] = {
${lines.join("\n")}
};

}  // namespace

tavlo::PackageBytes tavlo::DataPackageBytes() { return {nullptr, kPackage}; }
`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [mode, target, ...inputs] = process.argv.slice(2);
    if (mode === "package" && target) {
        writeFileSync(target, packageOf(inputs.map((file) => ({ name: basename(file), bytes: readFileSync(file) }))));
    } else if (mode === "cpp" && target && inputs.length === 1) {
        writeFileSync(target, cppSource(readFileSync(inputs[0])));
    } else {
        console.error("usage: node pack_data.mjs package PACKAGE FILE... | cpp SOURCE PACKAGE");
        process.exit(2);
    }
}
