// Serves a folder of static files on 127.0.0.1, for trying the browser
// build: node tools/serve-web.mjs FOLDER PORT (0 picks a free port). The
// address is printed on the first line of standard output.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";

const kTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
};

const [folderArgument, portArgument = "8000"] = process.argv.slice(2);
if (!folderArgument || !/^[0-9]+$/.test(portArgument)) {
    console.error("usage: node tools/serve-web.mjs FOLDER PORT");
    process.exit(2);
}
const root = resolve(folderArgument);

// The file a request's path names inside the folder, or null for one that
// would leave it or is no file.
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
        return statSync(file).isFile() ? file : null;
    } catch {
        return null;
    }
}

const server = createServer((request, response) => {
    const file = request.method === "GET" || request.method === "HEAD" ? fileFor(request.url) : null;
    if (!file) {
        response.writeHead(404, { "Content-Type": "text/plain" });
        response.end("not found\n");
        return;
    }
    response.writeHead(200, {
        "Content-Type": kTypes[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") {
        response.end();
        return;
    }
    createReadStream(file).pipe(response);
});

server.listen(Number(portArgument), "127.0.0.1", () => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
});
