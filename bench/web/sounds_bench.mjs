// When the page makes its two sounds, in headless Chromium on 127.0.0.1, at
// full speed and with the CPU slowed 4x (Emulation.setCPUThrottlingRate):
// while the title waits, how long after the title's first wait they are
// made, the page's turns they take (their number, the longest, their sum)
// and the long tasks (over 50 ms) that hold one; and how late a sound starts
// after its command, when it was made while the title waited and when it is
// made only then (the page's turns held back during the waits for a key).
// Prints medians with their minimum and maximum; asserts nothing.
//   node bench/web/sounds_bench.mjs    (after sh tools/web --build-only)
import * as game from "../../tests/backends/web/game_page.mjs";

const kRounds = Number(process.env.TAVLO_WEB_BENCH_ROUNDS || 7);
const kTime = 1735689600;

function summary(values, unit, digits = 1) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return `${median.toFixed(digits)} ${unit} (${sorted[0].toFixed(digits)}-${sorted.at(-1).toFixed(digits)}, n=${sorted.length})`;
}

// Runs before the page's scripts: times each of the page's turns from the
// moment it is given to the program to the program's next wait, notes when
// the program first waits for a key with nothing left to make, and counts
// the long tasks. With hold, the turns never come while the program waits
// for a key.
function observeMaking(hold) {
    const making = { turns: [], firstWait: null, made: null, longTasks: [], commands: [], soundStarts: [] };
    window.__tavloMaking = making;
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) making.longTasks.push({ at: entry.startTime, ms: entry.duration });
    }).observe({ type: "longtask", buffered: true });
    window.addEventListener("tavlo-wait", (event) => {
        making.firstWait ??= performance.now();
        if (event.detail.kind === "command") making.commands.push(performance.now());
    });
    window.addEventListener("tavlo-sound", (event) => {
        if (event.detail.phase === "start") making.soundStarts.push(performance.now());
    });
    let page;
    let turnBegan = null;
    const turnEnds = () => {
        if (turnBegan !== null) making.turns.push({ at: turnBegan, ms: performance.now() - turnBegan });
        turnBegan = null;
    };
    Object.defineProperty(window, "TavloPage", {
        configurable: true,
        get: () => page,
        set(value) {
            const { pressOrTurn, pressArrived } = value;
            value.pressOrTurn = () => {
                turnEnds();
                if (hold) return pressArrived().then(() => 0);
                return pressOrTurn().then((turn) => {
                    if (turn === 1) turnBegan = performance.now();
                    return turn;
                });
            };
            value.pressArrived = () => {
                turnEnds();
                if (!hold) making.made ??= performance.now();
                return pressArrived();
            };
            page = value;
        },
    });
}

async function oneRound(browser, address, cpu, hold) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const devtools = await context.newCDPSession(page);
    if (cpu) await devtools.send("Emulation.setCPUThrottlingRate", { rate: cpu });
    await page.addInitScript(game.observe);
    await page.addInitScript(observeMaking, hold);
    await page.goto(`${address}?time=${kTime}`);
    if (!hold) await page.waitForFunction(() => window.__tavloMaking.made !== null, null, { polling: 20 });
    // A right answer: its sound is the first the game asks for.
    await game.typeKeys(page, game.keyCodes("T1" + "62\b1\n"));
    await page.waitForFunction(() => window.__tavloMaking.soundStarts.length > 0, null, { polling: 20 });
    const making = await page.evaluate(() => window.__tavloMaking);
    await context.close();
    // The long tasks after the title, and those of them that held a turn.
    const longTasks = making.longTasks.filter((task) => task.at >= making.firstWait);
    const holdsATurn = (task) => making.turns.some((turn) => turn.at >= task.at && turn.at < task.at + task.ms);
    return {
        madeAfterTitle: making.made === null ? null : making.made - making.firstWait,
        turns: making.turns.map((turn) => turn.ms),
        longTasks,
        longTurnTasks: longTasks.filter(holdsATurn),
        soundLate: making.soundStarts[0] - making.commands[0],
    };
}

const server = await game.startServer();
const browser = await game.launchBrowser();
try {
    for (const [label, cpu] of [["127.0.0.1", null], ["CPU slowed 4x", 4]]) {
        for (const hold of [false, true]) {
            const rounds = [];
            for (let round = 0; round < kRounds; ++round) rounds.push(await oneRound(browser, server.address, cpu, hold));
            const longest = rounds.map((r) => Math.max(0, ...r.longTasks.map((task) => task.ms)));
            const longCount = rounds.reduce((sum, r) => sum + r.longTasks.length, 0);
            const longTurnCount = rounds.reduce((sum, r) => sum + r.longTurnTasks.length, 0);
            if (!hold) {
                console.log(`${label}, made while the title waits: made ${summary(rounds.map((r) => r.madeAfterTitle), "ms")} ` +
                            `after the title's first wait, in ${summary(rounds.map((r) => r.turns.length), "turns", 0)}; ` +
                            `the longest turn ${summary(rounds.map((r) => Math.max(...r.turns)), "ms")}, all turns ` +
                            `${summary(rounds.map((r) => r.turns.reduce((a, b) => a + b, 0)), "ms")}; long tasks after ` +
                            `the title: ${longCount} in all (the longest ${summary(longest, "ms")}), ${longTurnCount} of them ` +
                            `holding a turn; ` +
                            `the first sound starts ${summary(rounds.map((r) => r.soundLate), "ms")} after its command`);
            } else {
                console.log(`${label}, made only when asked for: the first sound starts ` +
                            `${summary(rounds.map((r) => r.soundLate), "ms")} after its command; long tasks after ` +
                            `the title: ${longCount} in all (the longest ${summary(longest, "ms")})`);
            }
        }
    }
} finally {
    await browser.close();
    await server.stop();
}
