// Serves the browser build's folder of static files:
//   node tools/serve-web.mjs [--host ADDRESS] FOLDER PORT
// on 127.0.0.1 unless --host says otherwise (0.0.0.0: every address of the
// machine, for tablets in a classroom); PORT 0 picks a free port. The address
// is printed on the first line of standard output.
//
// Each file goes with its length and validators (ETag, Last-Modified), and a
// request that names them gets 304 and no body. Clients that ask for gzip get
// it, compressed once per version of a file. The page asks for its scripts,
// WebAssembly and data with the build's id in the query (?v=ID), and those
// answers may be kept for a year: a new build asks for new addresses. All
// else (the page itself, its service worker, the manifest) is checked again
// on every visit.
import { readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { createHash } from "node:crypto";

const kTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
};
// Worth compressing; PNG is compressed already.
const kCompressible = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".svg", ".css", ".json", ".webmanifest",
                               ".txt"]);
const kUsage = "usage: node tools/serve-web.mjs [--host ADDRESS] FOLDER PORT";

function fail(line) {
    console.error(`serve-web: ${line}`);
    process.exit(2);
}

function parseArguments(args) {
    let host = "127.0.0.1";
    const rest = [...args];
    if (rest[0] === "--host") {
        if (rest.length < 2 || rest[1] === "") fail(`--host needs an address\n${kUsage}`);
        host = rest[1];
        rest.splice(0, 2);
    }
    if (rest.length < 1 || rest.length > 2 || rest[0].startsWith("--")) fail(kUsage);
    const [folder, port = "8000"] = rest;
    if (!/^[0-9]+$/.test(port) || Number(port) > 65535) fail(`${port}: not a port number\n${kUsage}`);
    return { host, folder: resolve(folder), port: Number(port) };
}

const options = parseArguments(process.argv.slice(2));
const root = options.folder;
try {
    if (!statSync(root).isDirectory()) fail(`${root}: not a folder`);
} catch {
    fail(`${root}: no such folder (build it with sh tools/web --build-only)`);
}

// The file a request's path names inside the folder, with its stat, or null
// for one that would leave it or is no file.
function fileFor(url) {
    let path;
    try {
        path = decodeURIComponent(new URL(url, "http://localhost").pathname);
    } catch {
        return null;
    }
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) return null;
    try {
        const stat = statSync(file);
        return stat.isFile() ? { file, stat } : null;
    } catch {
        return null;
    }
}

// The bytes of a file and their gzip, read again only when the file changes.
const versions = new Map();
function versionOf({ file, stat }) {
    const known = versions.get(file);
    if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
    const bytes = readFileSync(file);
    const tag = createHash("sha256").update(bytes).digest("base64url").slice(0, 22);
    const version = { mtimeMs: stat.mtimeMs, size: stat.size, bytes, tag, gzip: null };
    if (kCompressible.has(extname(file))) {
        const packed = gzipSync(bytes, { level: 9 });
        if (packed.length < bytes.length) version.gzip = packed;
    }
    versions.set(file, version);
    return version;
}

function acceptsGzip(request) {
    const accepted = request.headers["accept-encoding"] || "";
    return accepted.split(",").some((part) => {
        const [coding, ...parameters] = part.trim().split(";");
        if (coding.trim().toLowerCase() !== "gzip") return false;
        const quality = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
        return !quality || Number(quality.slice(2)) > 0;
    });
}

function notModified(request, etag, lastModified) {
    const tags = request.headers["if-none-match"];
    if (tags !== undefined) {
        // Either encoding's tag names the same version of the file.
        const bare = (tag) => tag.trim().replace(/^W\//, "").replace(/-gzip"$/, '"');
        return tags.split(",").some((tag) => tag.trim() === "*" || bare(tag) === bare(etag));
    }
    const since = request.headers["if-modified-since"];
    return since !== undefined && Date.parse(since) >= Date.parse(lastModified);
}

const server = createServer((request, response) => {
    const found = request.method === "GET" || request.method === "HEAD" ? fileFor(request.url) : null;
    if (!found) {
        const body = "not found\n";
        response.writeHead(404, { "Content-Type": "text/plain", "Content-Length": body.length,
                                  "Cache-Control": "no-store" });
        response.end(request.method === "HEAD" ? undefined : body);
        return;
    }
    const version = versionOf(found);
    const gzip = version.gzip !== null && acceptsGzip(request);
    const etag = gzip ? `"${version.tag}-gzip"` : `"${version.tag}"`;
    const lastModified = new Date(Math.floor(version.mtimeMs / 1000) * 1000).toUTCString();
    const versioned = new URL(request.url, "http://localhost").searchParams.has("v");
    const headers = {
        "Cache-Control": versioned ? "public, max-age=31536000, immutable" : "no-cache",
        ETag: etag,
        "Last-Modified": lastModified,
        Vary: "Accept-Encoding",
    };
    if (notModified(request, etag, lastModified)) {
        response.writeHead(304, headers);
        response.end();
        return;
    }
    const body = gzip ? version.gzip : version.bytes;
    headers["Content-Type"] = kTypes[extname(found.file)] || "application/octet-stream";
    headers["Content-Length"] = body.length;
    if (gzip) headers["Content-Encoding"] = "gzip";
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
});

server.on("error", (error) => {
    const where = `${options.host}:${options.port}`;
    if (error.code === "EADDRINUSE") fail(`${where}: the port is in use by another program (pick another PORT)`);
    if (error.code === "EACCES") fail(`${where}: no permission to listen on that port (pick one above 1023)`);
    if (error.code === "EADDRNOTAVAIL" || error.code === "ENOTFOUND" || error.code === "EAI_AGAIN") {
        fail(`${options.host}: not an address of this machine`);
    }
    fail(`${where}: ${error.message}`);
});

server.listen(options.port, options.host, () => {
    const { address, port } = server.address();
    const shown = address.includes(":") ? `[${address}]` : address;
    console.log(`http://${shown}:${port}/`);
});
