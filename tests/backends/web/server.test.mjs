// tools/serve-web.mjs, the page's server: its options, validators and 304s,
// gzip for those who ask, the cache policy, and its one-line errors.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, before, test } from "node:test";
import { gunzipSync } from "node:zlib";

const kServer = new URL("../../../tools/serve-web.mjs", import.meta.url).pathname;
const kScript = "function game() { return 'a script that compresses well'; }\n".repeat(200);

const folder = mkdtempSync(join(tmpdir(), "tavlo-serve-"));
let server;

function start(args) {
    const child = spawn(process.execPath, [kServer, ...args], { stdio: ["ignore", "pipe", "pipe"] });
    const lines = createInterface({ input: child.stdout });
    const address = new Promise((resolve, reject) => {
        lines.once("line", resolve);
        child.once("exit", (code) => reject(new Error(`the server ended with status ${code}`)));
    });
    return { child, address };
}

function stopped(child) {
    return new Promise((resolve) => {
        if (child.exitCode !== null) resolve();
        else child.once("exit", resolve);
    });
}

function get(address, path, headers = {}) {
    return new Promise((resolve, reject) => {
        const call = request(new URL(path, address), { headers }, (response) => {
            const pieces = [];
            response.on("data", (piece) => pieces.push(piece));
            response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
                                               body: Buffer.concat(pieces) }));
        });
        call.on("error", reject);
        call.end();
    });
}

before(async () => {
    writeFileSync(join(folder, "index.html"), "<!DOCTYPE html><title>page</title>\n");
    writeFileSync(join(folder, "game.js"), kScript);
    writeFileSync(join(folder, "icon.png"), Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3, 4]));
    mkdirSync(join(folder, "inner"));
    writeFileSync(join(folder, "inner", "index.html"), "inner\n");
    writeFileSync(join(tmpdir(), "outside.txt"), "not served\n");
    const started = start([folder, "0"]);
    server = { child: started.child, address: await started.address };
});

after(async () => {
    server.child.kill();
    await stopped(server.child);
    rmSync(folder, { recursive: true, force: true });
});

test("listens on 127.0.0.1 by default and serves the folder's index for /", async () => {
    assert.match(server.address, /^http:\/\/127\.0\.0\.1:[0-9]+\/$/);
    const page = await get(server.address, "/");
    assert.equal(page.status, 200);
    assert.equal(page.headers["content-type"], "text/html; charset=utf-8");
    assert.equal(page.body.toString(), "<!DOCTYPE html><title>page</title>\n");
    assert.equal((await get(server.address, "/inner/")).body.toString(), "inner\n");
});

test("--host names the address it listens on", async () => {
    const started = start(["--host", "0.0.0.0", folder, "0"]);
    try {
        const address = await started.address;
        assert.match(address, /^http:\/\/0\.0\.0\.0:[0-9]+\/$/);
        const port = new URL(address).port;
        const page = await get(`http://127.0.0.1:${port}/`, "/game.js");
        assert.equal(page.body.toString(), kScript);
    } finally {
        started.child.kill();
        await stopped(started.child);
    }
});

test("sends the length and validators, and 304 with no body when they match", async () => {
    const first = await get(server.address, "/game.js");
    assert.equal(first.status, 200);
    assert.equal(Number(first.headers["content-length"]), Buffer.byteLength(kScript));
    assert.ok(first.headers.etag, "an ETag");
    assert.ok(first.headers["last-modified"], "a Last-Modified");

    const byTag = await get(server.address, "/game.js", { "If-None-Match": first.headers.etag });
    assert.equal(byTag.status, 304);
    assert.equal(byTag.body.length, 0);
    const byDate = await get(server.address, "/game.js", { "If-Modified-Since": first.headers["last-modified"] });
    assert.equal(byDate.status, 304);

    const otherTag = await get(server.address, "/game.js", { "If-None-Match": '"another"' });
    assert.equal(otherTag.status, 200);
    assert.equal(otherTag.body.toString(), kScript);
    const older = await get(server.address, "/game.js", { "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT" });
    assert.equal(older.status, 200);
});

test("a changed file gets a new ETag and its new bytes", async () => {
    const name = join(folder, "changing.js");
    writeFileSync(name, "one\n");
    const before = await get(server.address, "/changing.js");
    writeFileSync(name, "two, longer\n");
    const later = new Date(Date.now() + 5000);
    utimesSync(name, later, later);
    const changed = await get(server.address, "/changing.js", { "If-None-Match": before.headers.etag });
    assert.equal(changed.status, 200);
    assert.equal(changed.body.toString(), "two, longer\n");
    assert.notEqual(changed.headers.etag, before.headers.etag);
});

test("gzip goes only to clients that ask for it, and not for PNG", async () => {
    const packed = await get(server.address, "/game.js", { "Accept-Encoding": "br, gzip;q=0.8" });
    assert.equal(packed.headers["content-encoding"], "gzip");
    assert.equal(Number(packed.headers["content-length"]), packed.body.length);
    assert.ok(packed.body.length < Buffer.byteLength(kScript) / 10, `${packed.body.length} bytes`);
    assert.equal(gunzipSync(packed.body).toString(), kScript);
    assert.match(packed.headers.vary, /Accept-Encoding/);
    const again = await get(server.address, "/game.js", { "Accept-Encoding": "gzip", "If-None-Match": packed.headers.etag });
    assert.equal(again.status, 304);

    for (const accept of [undefined, "identity", "gzip;q=0", "br"]) {
        const plain = await get(server.address, "/game.js", accept ? { "Accept-Encoding": accept } : {});
        assert.equal(plain.headers["content-encoding"], undefined, `Accept-Encoding: ${accept}`);
        assert.equal(plain.body.toString(), kScript);
    }
    const picture = await get(server.address, "/icon.png", { "Accept-Encoding": "gzip" });
    assert.equal(picture.headers["content-encoding"], undefined);
    assert.equal(picture.headers["content-type"], "image/png");
});

test("addresses with the build's id may be kept a year; the rest is checked each visit", async () => {
    const versioned = await get(server.address, "/game.js?v=0123abcd");
    assert.match(versioned.headers["cache-control"], /max-age=31536000/);
    assert.match(versioned.headers["cache-control"], /immutable/);
    for (const path of ["/", "/game.js"]) {
        assert.equal((await get(server.address, path)).headers["cache-control"], "no-cache", path);
    }
});

test("a path that leaves the folder, or names no file, is not found", async () => {
    for (const path of ["/../outside.txt", "/%2e%2e/outside.txt", "/missing.js", "/inner", "/%zz"]) {
        const answer = await get(server.address, path);
        assert.equal(answer.status, 404, path);
        assert.doesNotMatch(answer.body.toString(), /not served/);
    }
});

// Each fault: one line on standard error, naming its cause, and status 2.
const kFaults = [
    { name: "a missing folder", args: () => [join(folder, "no-such-folder"), "0"], says: /no-such-folder: no such folder/ },
    { name: "a file for a folder", args: () => [join(folder, "game.js"), "0"], says: /game\.js: not a folder/ },
    { name: "a port that is no number", args: () => [folder, "eighty"], says: /eighty: not a port number/ },
    { name: "a port out of range", args: () => [folder, "70000"], says: /70000: not a port number/ },
    { name: "no folder", args: () => [], says: /usage: node tools\/serve-web\.mjs \[--host ADDRESS\] FOLDER PORT/ },
    { name: "--host without an address", args: () => ["--host"], says: /--host needs an address/ },
    { name: "an address not of this machine", args: () => ["--host", "192.0.2.1", folder, "0"],
      says: /192\.0\.2\.1: not an address of this machine/ },
    { name: "a busy port", args: () => [folder, new URL(server.address).port], says: /the port is in use/ },
];

for (const fault of kFaults) {
    test(`${fault.name} gives one line naming the cause and status 2`, () => {
        const run = spawnSync(process.execPath, [kServer, ...fault.args()], { encoding: "utf8", timeout: 20000 });
        assert.equal(run.status, 2, run.stderr);
        assert.equal(run.stdout, "");
        const lines = run.stderr.trimEnd().split("\n");
        assert.match(lines[0], /^serve-web: /);
        assert.match(run.stderr, fault.says);
        assert.ok(lines.length <= 2, `no stack trace: ${run.stderr}`);
        assert.doesNotMatch(run.stderr, /    at /);
    });
}
