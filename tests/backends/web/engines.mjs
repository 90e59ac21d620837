// The three browser engines the page is played in, behind one small page
// interface: Chromium through playwright-core, Firefox ESR over WebDriver
// BiDi through puppeteer-core, WebKitGTK's MiniBrowser over W3C WebDriver
// (WebKitWebDriver) through the client below. All three are Debian's.
//
// The interface is the few calls of Playwright's Page that the game's
// helpers use, so that a Chromium page is one as Playwright gives it:
//   goto(url)                     loads a page and waits for its load event
//   reload()                      loads the same address again
//   evaluate(fn, arg)             runs fn(arg) in the page, its result back
//   waitForFunction(fn, arg, { polling, timeout })
//                                 until fn(arg) is truthy in the page
//   keyboard.press(name)          "Enter", "Backspace", "Escape", "Space", a character
//   click(selector)               a mouse click on the element
//   addInitScript(fn)             fn runs in every document before its own scripts
//   route(regexp, handler)        the requests that match, held for the handler:
//                                 route.fetch(), route.fulfill(...), route.continue()
//   on("console", listener)       each console line, as { text() }
//   on("request", listener)       each request, as { url() }
//   screenshot()                  a PNG of the viewport, as a Buffer
//   close()
// A browser gives newPage({ viewport }), newContext() (pages that share no
// storage with the others: its own newPage and close) and close().
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

import { chromium } from "playwright-core";
import puppeteer from "puppeteer-core";

export const kEngines = ["chromium", "firefox", "webkit"];

// The engine the tests of this run are played in: TAVLO_ENGINE, Chromium by
// default; and whether its browser gets a sound server (TAVLO_SOUND_SERVER:
// "pulseaudio" or "none").
export function engineOfRun() {
    const engine = process.env.TAVLO_ENGINE || "chromium";
    if (!kEngines.includes(engine)) throw new Error(`TAVLO_ENGINE names no engine: ${engine}`);
    return engine;
}

export function soundServerOfRun() {
    const server = process.env.TAVLO_SOUND_SERVER || "none";
    if (!["pulseaudio", "none"].includes(server)) throw new Error(`TAVLO_SOUND_SERVER names no server: ${server}`);
    return server;
}

// Where the browsers are; each can be given by the environment.
const kExecutables = {
    chromium: process.env.TAVLO_CHROMIUM || "/usr/bin/chromium",
    firefox: process.env.TAVLO_FIREFOX || "/usr/bin/firefox-esr",
    webkitDriver: process.env.TAVLO_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver",
    miniBrowser: process.env.TAVLO_MINIBROWSER || miniBrowserOfDebian(),
};

// libwebkit2gtk-4.1-0 puts its MiniBrowser in the machine's multiarch folder.
function miniBrowserOfDebian() {
    for (const folder of readdirSync("/usr/lib")) {
        const binary = join("/usr/lib", folder, "webkit2gtk-4.1", "MiniBrowser");
        if (existsSync(binary)) return binary;
    }
    return "MiniBrowser";
}

const kPolling = 20;
const kWaitLimit = 60000;

// A browser keeps its settings, caches and crash reports under HOME and the
// XDG folders, which the tests' own must never be: each browser gets
// folders of its own, removed once it has gone. XDG_RUNTIME_DIR is empty,
// so that no sound server is found there unless one is started in it.
export class BrowserFolders {
    constructor(engine) {
        this.top = mkdtempSync(join(tmpdir(), `tavlo-${engine}-`));
        this.env = { ...process.env };
        const folders = {
            HOME: "home",
            XDG_CONFIG_HOME: "config",
            XDG_CACHE_HOME: "cache",
            XDG_DATA_HOME: "data",
            XDG_STATE_HOME: "state",
            XDG_RUNTIME_DIR: "runtime",
        };
        for (const [name, folder] of Object.entries(folders)) {
            this.env[name] = join(this.top, folder);
            mkdirSync(this.env[name], { mode: 0o700 });
        }
        // Nothing of the machine's own sound server or session.
        for (const name of ["PULSE_SERVER", "PULSE_COOKIE", "PIPEWIRE_REMOTE", "DBUS_SESSION_BUS_ADDRESS"]) {
            delete this.env[name];
        }
    }

    remove() {
        rmSync(this.top, { recursive: true, force: true });
    }
}

// The processes the driver started, ended with it however it ends: a test
// process killed for its time limit leaves no browser, X server or sound
// server behind.
const children = new Set();

function stopChildren() {
    for (const child of children) child.kill();
}

process.once("exit", stopChildren);
for (const [signal, number] of [["SIGTERM", 15], ["SIGINT", 2], ["SIGHUP", 1]]) {
    process.once(signal, () => {
        stopChildren();
        process.exit(128 + number);
    });
}

// A process the driver started, ended with the driver.
class Child {
    constructor(command, args, options) {
        this.process = spawn(command, args, options);
        children.add(this.process);
        this.exited = once(this.process, "exit");
        this.exited.then(() => children.delete(this.process));
        this.process.once("error", () => {});
    }

    stop() {
        if (this.process.exitCode === null && this.process.signalCode === null) this.process.kill();
        return this.exited;
    }
}

async function until(condition, what, limit = kWaitLimit) {
    const end = Date.now() + limit;
    for (;;) {
        if (await condition()) return;
        if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
        await sleep(kPolling);
    }
}

// A PulseAudio server in the browser's runtime folder whose one sink
// discards what it is given, at the pace of the clock: the browser's sounds
// play to it, heard by nobody. (Its null sink works in blocks of two
// seconds, so that a stream there starts and drains that late: Firefox's
// resume() takes 1.7 s on it.)
async function startSoundServer(folders) {
    const sink = join(folders.env.XDG_RUNTIME_DIR, "sink");
    const server = new Child("pulseaudio", [
        "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-level=error",
        `--load=module-pipe-sink file=${sink} use_system_clock_for_timing=yes`,
        "--load=module-native-protocol-unix auth-anonymous=1",
    ], { env: folders.env, stdio: ["ignore", "ignore", "inherit"] });
    const socket = join(folders.env.XDG_RUNTIME_DIR, "pulse", "native");
    await Promise.race([
        until(() => existsSync(socket), "the sound server's socket"),
        server.exited.then(([code]) => { throw new Error(`pulseaudio ended with status ${code}`); }),
    ]);
    return server;
}

// ---- Chromium -------------------------------------------------------------
async function launchChromium(folders) {
    return chromium.launch({
        executablePath: kExecutables.chromium,
        args: ["--no-sandbox", "--disable-gpu"],
        env: folders.env,
    });
}

// A test's route for the requests whose address matches a regular
// expression (Playwright's routes take globs too; these do not).
async function routeThrough(proxy, pattern, handler) {
    if (!(pattern instanceof RegExp)) throw new Error("a route's address is a regular expression here");
    proxy.routes.push({ pattern, handler });
}

// ---- Firefox --------------------------------------------------------------
// Puppeteer's keyboard over BiDi knows no "Space".
const kFirefoxKeys = { Space: " " };

class FirefoxPage {
    constructor(page, proxy) {
        this.page = page;
        this.proxy = proxy;
        this.keyboard = { press: (name) => page.keyboard.press(kFirefoxKeys[name] ?? name) };
    }

    async goto(url) {
        await this.page.goto(this.proxy.addressFor(url), { waitUntil: "load" });
    }

    async reload() {
        await this.page.reload({ waitUntil: "load" });
    }

    evaluate(fn, arg) {
        return this.page.evaluate(fn, arg);
    }

    async waitForFunction(fn, arg, options = {}) {
        await this.page.waitForFunction(fn, { polling: options.polling ?? kPolling,
                                              timeout: options.timeout ?? kWaitLimit }, arg);
    }

    click(selector) {
        return this.page.click(selector);
    }

    async screenshot() {
        return Buffer.from(await this.page.screenshot());
    }

    addInitScript(fn) {
        return this.page.evaluateOnNewDocument(fn);
    }

    route(pattern, handler) {
        return routeThrough(this.proxy, pattern, handler);
    }

    on(event, listener) {
        if (event === "request") return this.proxy.requestListeners.push(listener);
        if (event !== "console") throw new Error(`no ${event} events here`);
        return this.page.on("console", (message) => listener({ text: () => message.text() }));
    }

    async close() {
        await this.page.close();
        await this.proxy.stop();
    }
}

class FirefoxBrowser {
    constructor(browser) {
        this.browser = browser;
        this.proxies = new Set();
    }

    async pageOf(opener, options, proxies) {
        if (options.locale || options.hasTouch) throw new Error("Firefox pages take a viewport and a pixel ratio only");
        const page = await opener.newPage();
        if (options.viewport) {
            await page.setViewport({ ...options.viewport, deviceScaleFactor: options.deviceScaleFactor ?? 1 });
        }
        const proxy = new PageProxy([]);
        await proxy.start();
        for (const set of [this.proxies, proxies]) set?.add(proxy);
        return new FirefoxPage(page, proxy);
    }

    newPage(options = {}) {
        return this.pageOf(this.browser, options);
    }

    // Pages that share nothing with the others (storage, service workers).
    async newContext() {
        const context = await this.browser.createBrowserContext();
        const proxies = new Set();
        return {
            newPage: (options = {}) => this.pageOf(context, options, proxies),
            close: async () => {
                await context.close();
                for (const proxy of proxies) await stopProxy(proxy, this.proxies);
            },
        };
    }

    async close() {
        await this.browser.close();
        for (const proxy of [...this.proxies]) await stopProxy(proxy, this.proxies);
    }
}

async function stopProxy(proxy, proxies) {
    proxies.delete(proxy);
    await proxy.stop();
}

async function launchFirefox(folders) {
    const browser = await puppeteer.launch({
        browser: "firefox",
        executablePath: kExecutables.firefox,
        headless: true,
        env: folders.env,
        // A profile inside the browser's own folders.
        userDataDir: join(folders.top, "profile"),
    });
    return new FirefoxBrowser(browser);
}

// ---- WebKitGTK --------------------------------------------------------------
// WebDriver's codes for the keys the tests press.
const kWebDriverKeys = { Enter: "\uE007", Backspace: "\uE003", Escape: "\uE00C", Space: " ", Tab: "\uE004", F11: "\uE03B" };

// Captures the page's console for the driver, which classic WebDriver does
// not report: each call of the driver's takes the lines written since.
function captureConsole() {
    const lines = [];
    window.__tavloConsoleLines = () => lines.splice(0);
    for (const name of ["log", "info", "warn", "error", "debug"]) {
        const original = console[name].bind(console);
        console[name] = (...args) => {
            lines.push(args.map(String).join(" "));
            original(...args);
        };
    }
}

// The pages of Firefox and WebKitGTK are loaded through a proxy of the
// driver's, one a page, which gives what Playwright's routes and request
// events give in Chromium: each request the page makes, seen
// (on("request")), and answered by a test's route where one matches
// (route(pattern, handler)), else passed on to the page's server. Classic
// WebDriver runs no script before a document's own, so for WebKitGTK the
// proxy also writes the init scripts into each HTML document it passes on
// as its first scripts (and a page from a disk is opened as a copy that has
// them).
class PageProxy {
    constructor(scripts) {
        this.scripts = scripts;
        this.routes = [];
        this.requestListeners = [];
        this.target = null;
        this.server = http.createServer((request, response) => this.answer(request, response));
    }

    async start() {
        this.server.listen(0, "127.0.0.1");
        await once(this.server, "listening");
        this.origin = `http://127.0.0.1:${this.server.address().port}`;
    }

    // Once stopped, stopping again does nothing.
    stop() {
        this.stopped ??= new Promise((resolve) => {
            this.server.close(() => resolve());
            this.server.closeAllConnections();
        });
        return this.stopped;
    }

    // Where the browser goes for a web address: the same path here.
    addressFor(url) {
        const address = new URL(url);
        if (!address.protocol.startsWith("http")) return url;
        this.target = new URL(address.origin);
        return this.origin + address.pathname + address.search;
    }

    injected(html) {
        const scripts = this.scripts.map((source) => `<script>(${source})();</script>`).join("");
        const head = /<head[^>]*>/i.exec(html);
        if (!head) return scripts + html;
        const at = head.index + head[0].length;
        return html.slice(0, at) + scripts + html.slice(at);
    }

    // The request passed on to the page's server, and its answer: its
    // status, status phrase, headers and the stream of its body.
    onward(request) {
        const headers = { ...request.headers, host: this.target.host, "accept-encoding": "identity" };
        return new Promise((resolve, reject) => {
            const onward = http.request(new URL(request.url, this.target), { method: request.method, headers }, resolve);
            onward.on("error", reject);
            request.pipe(onward);
        });
    }

    async answer(request, response) {
        const url = new URL(request.url, this.target).href;
        for (const listener of this.requestListeners) listener({ url: () => url });
        try {
            const route = this.routes.find(({ pattern }) => pattern.test(url));
            if (route) {
                await route.handler(new ProxyRoute(this, request, response));
            } else {
                await this.passOn(request, response);
            }
        } catch {
            // A server that has gone is no answer at all, as without the
            // proxy; so is a route that failed.
            request.socket.destroy();
        }
    }

    async passOn(request, response) {
        const answer = await this.onward(request);
        const type = answer.headers["content-type"] || "";
        if (this.scripts.length === 0 || !type.startsWith("text/html") || answer.statusCode !== 200) {
            response.writeHead(answer.statusCode, answer.statusMessage, answer.headers);
            answer.pipe(response);
            return;
        }
        const body = Buffer.from(this.injected((await bodyOf(answer)).toString("utf8")));
        const { "content-length": _, etag: __, ...rest } = answer.headers;
        response.writeHead(200, answer.statusMessage, { ...rest, "content-length": body.length });
        response.end(body);
    }
}

async function bodyOf(stream) {
    const parts = [];
    for await (const part of stream) parts.push(part);
    return Buffer.concat(parts);
}

// A request held by a test's route, with the calls of Playwright's Route
// that the tests use: fetch() the server's answer, fulfill() with an answer
// of the test's own, or continue() to the server.
class ProxyRoute {
    constructor(proxy, request, response) {
        this.proxy = proxy;
        this.request = request;
        this.response = response;
    }

    async fetch() {
        const answer = await this.proxy.onward(this.request);
        const body = await bodyOf(answer);
        return { status: () => answer.statusCode, headers: () => ({ ...answer.headers }), body: async () => body };
    }

    async fulfill({ response, status, headers, contentType, body } = {}) {
        let answerBody = Buffer.from(body ?? (response ? await response.body() : ""));
        const answerHeaders = { ...(headers ?? response?.headers() ?? {}) };
        if (contentType) answerHeaders["content-type"] = contentType;
        // A document of the test's gets the init scripts too, as one passed on does.
        if (this.proxy.scripts.length > 0 && (answerHeaders["content-type"] ?? "").startsWith("text/html") &&
            (status ?? response?.status() ?? 200) === 200) {
            answerBody = Buffer.from(this.proxy.injected(answerBody.toString("utf8")));
        }
        delete answerHeaders["content-encoding"];
        answerHeaders["content-length"] = answerBody.length;
        // No status phrase but the one a test gives: as a server of HTTP/2,
        // or one that sends none.
        this.response.writeHead(status ?? response?.status() ?? 200, "", answerHeaders);
        this.response.end(answerBody);
    }

    continue() {
        return this.proxy.passOn(this.request, this.response);
    }
}

class WebDriverSession {
    constructor(address, id) {
        this.address = address;
        this.id = id;
    }

    static async open(address, capabilities) {
        const value = await WebDriverSession.call(address, "POST", "/session", { capabilities: { alwaysMatch: capabilities } });
        return new WebDriverSession(address, value.sessionId);
    }

    static async call(address, method, path, body) {
        const response = await fetch(address + path, {
            method,
            headers: { "content-type": "application/json; charset=utf-8" },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const answer = await response.json();
        if (!response.ok) {
            throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
        }
        return answer.value;
    }

    call(method, path, body) {
        return WebDriverSession.call(this.address, method, `/session/${this.id}${path}`, body);
    }
}

class WebKitPage {
    constructor(session, proxy, scratch) {
        this.session = session;
        this.proxy = proxy;
        this.scratch = scratch;
        this.listeners = [];
        this.address = null;
        this.keyboard = { press: (name) => this.press(name) };
    }

    // Where the browser goes for an address: a web page through the proxy, a
    // file as a copy with the init scripts written in.
    addressFor(url) {
        const address = new URL(url);
        if (address.protocol === "file:") {
            const folder = mkdtempSync(join(this.scratch, "page-"));
            const copy = join(folder, basename(fileURLToPath(address)));
            writeFileSync(copy, this.proxy.injected(readFileSync(address, "utf8")));
            return pathToFileURL(copy).href + address.search;
        }
        return this.proxy.addressFor(url);
    }

    async goto(url) {
        this.address = this.addressFor(url);
        await this.session.call("POST", "/url", { url: this.address });
    }

    async reload() {
        await this.session.call("POST", "/refresh", {});
    }

    async evaluate(fn, arg) {
        const script = `const done = arguments[arguments.length - 1];
            const lines = () => (window.__tavloConsoleLines ? window.__tavloConsoleLines() : []);
            Promise.resolve().then(() => (${fn})(arguments[0])).then(
                (value) => done({ value: value === undefined ? null : value, lines: lines() }),
                (error) => done({ error: String(error) + " " + ((error && error.stack) || ""), lines: lines() }));`;
        const answer = await this.session.call("POST", "/execute/async", { script, args: [arg ?? null] });
        for (const line of answer?.lines ?? []) {
            for (const listener of this.listeners) listener({ text: () => line });
        }
        if (answer?.error) throw new Error(`in the page: ${answer.error}`);
        return answer?.value;
    }

    async waitForFunction(fn, arg, options = {}) {
        await until(() => this.evaluate(fn, arg), `${fn} in the page`, options.timeout ?? kWaitLimit);
    }

    async press(name) {
        const value = kWebDriverKeys[name] ?? name;
        if ([...value].length !== 1) throw new Error(`no WebDriver key for ${name}`);
        await this.session.call("POST", "/actions", {
            actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }],
        });
    }

    async click(selector) {
        const element = await this.session.call("POST", "/element", { using: "css selector", value: selector });
        const id = element["element-6066-11e4-a52e-4f735466cecf"];
        await this.session.call("POST", `/element/${id}/click`, {});
    }

    async addInitScript(fn) {
        this.proxy.scripts.push(String(fn));
    }

    async screenshot() {
        return Buffer.from(await this.session.call("GET", "/screenshot"), "base64");
    }

    route(pattern, handler) {
        return routeThrough(this.proxy, pattern, handler);
    }

    on(event, listener) {
        if (event === "request") return this.proxy.requestListeners.push(listener);
        if (event !== "console") throw new Error(`no ${event} events here`);
        return this.listeners.push(listener);
    }

    async close() {
        await this.session.call("DELETE", "", undefined).catch(() => {});
        await this.proxy.stop();
    }
}

async function freePort() {
    const server = net.createServer();
    server.listen(0, "127.0.0.1");
    await once(server, "listening");
    const { port } = server.address();
    await new Promise((resolve) => server.close(resolve));
    return port;
}

// An X server of the browser's own, on the first free display, its screen
// larger than the largest window a test asks for with the window's frame.
async function startXvfb(folders) {
    const xvfb = new Child("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                           { env: folders.env, stdio: ["ignore", "ignore", "inherit", "pipe"] });
    let text = "";
    await Promise.race([
        new Promise((resolve) => xvfb.process.stdio[3].on("data", (part) => {
            text += part;
            if (text.includes("\n")) resolve();
        })),
        xvfb.exited.then(([code]) => { throw new Error(`Xvfb ended with status ${code}`); }),
    ]);
    return { xvfb, display: `:${text.trim()}` };
}

// The window sized so that its viewport, inside the window's frame, is the
// one asked for, as a viewport is in the other engines.
async function setViewport(session, { width, height }) {
    await session.call("POST", "/window/rect", { width, height });
    const inner = await session.call("POST", "/execute/sync",
                                     { script: "return [window.innerWidth, window.innerHeight];", args: [] });
    if (inner[0] === width && inner[1] === height) return;
    await session.call("POST", "/window/rect", { width: 2 * width - inner[0], height: 2 * height - inner[1] });
}

class WebKitBrowser {
    constructor(folders, children, address) {
        this.folders = folders;
        this.children = children;
        this.address = address;
        this.pages = new Set();
    }

    async newPage(options = {}) {
        if (options.locale || options.hasTouch) throw new Error("WebKitGTK pages take a viewport only");
        const session = await WebDriverSession.open(this.address, {
            "webkitgtk:browserOptions": { binary: kExecutables.miniBrowser, args: ["--automation"] },
        });
        await session.call("POST", "/timeouts", { script: kWaitLimit * 2 });
        if (options.viewport) await setViewport(session, options.viewport);
        const proxy = new PageProxy([String(captureConsole)]);
        await proxy.start();
        const page = new WebKitPage(session, proxy, this.folders.top);
        this.pages.add(page);
        const close = page.close.bind(page);
        page.close = () => { this.pages.delete(page); return close(); };
        return page;
    }

    // Every page is a browser of its own here, sharing nothing with the
    // others: a context is the pages it opened.
    async newContext() {
        const pages = [];
        return {
            newPage: async (options = {}) => {
                const page = await this.newPage(options);
                pages.push(page);
                return page;
            },
            close: async () => {
                for (const page of pages) await page.close();
            },
        };
    }

    async close() {
        for (const page of [...this.pages]) await page.close();
        for (const child of this.children) await child.stop();
    }
}

async function launchWebKit(folders) {
    const { xvfb, display } = await startXvfb(folders);
    folders.env.DISPLAY = display;
    // Its shader cache would be written into folders being removed as it
    // shuts down.
    folders.env.MESA_SHADER_CACHE_DISABLE = "true";
    const port = await freePort();
    const driver = new Child(kExecutables.webkitDriver, [`--port=${port}`],
                             { env: folders.env, stdio: ["ignore", "ignore", "inherit"] });
    const address = `http://127.0.0.1:${port}`;
    const ready = async () => {
        try {
            return (await WebDriverSession.call(address, "GET", "/status")).ready;
        } catch {
            return false;
        }
    };
    await Promise.race([
        until(ready, "WebKitWebDriver"),
        driver.exited.then(([code]) => { throw new Error(`WebKitWebDriver ended with status ${code}`); }),
    ]);
    return new WebKitBrowser(folders, [driver, xvfb], address);
}

const kLaunchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };

// Starts a browser of the engine in folders of its own, with a sound server
// if asked for; closing it stops all of them and removes the folders.
export async function launchEngine(engine = engineOfRun(), { soundServer = "none" } = {}) {
    const folders = new BrowserFolders(engine);
    let sound = null;
    try {
        if (soundServer === "pulseaudio") sound = await startSoundServer(folders);
        const browser = await kLaunchers[engine](folders);
        const close = browser.close.bind(browser);
        let closed = null;
        const finish = async () => {
            await sound?.stop();
            folders.remove();
        };
        browser.close = () => (closed ??= close().finally(finish));
        if (engine === "chromium") browser.on("disconnected", () => { closed ??= finish(); });
        return browser;
    } catch (error) {
        await sound?.stop();
        folders.remove();
        throw error;
    }
}
