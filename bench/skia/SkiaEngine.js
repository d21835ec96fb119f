// Skia (the prebuilt copy inside @napi-rs/canvas) as an engine of the
// side-by-side benchmark. Kept alive between rounds; talks over stdin/stdout:
//   first line: the scenes' shapes as JSON (from the C++ generator, via Java)
//   "draw N"           -> clears (not timed), draws scene N, flushes; replies the ns
//   "pixels FILE"      -> writes the canvas as it is as RGBA bytes to FILE
//   "quit"
// Path objects and colour strings are built before any timing.
'use strict';
const fs = require('fs');
const readline = require('readline');
const { createCanvas, Path2D } = require('@napi-rs/canvas');

const TRIANGLES = 0, CIRCLES = 1, RECTS = 2, POLYLINES = 3, DASHED = 4, FULL = 5, CLIPPED = 6, ALPHA = 7,
    FULL_AA = 8, TRANSLUCENT = 9, MULTIPLY = 10, SCREEN = 11, LINEAR_GRADIENT = 12, RADIAL_GRADIENT = 13;

function css(argb) {
    const a = (argb >>> 24) / 255, r = (argb >>> 16) & 0xff, g = (argb >>> 8) & 0xff, b = argb & 0xff;
    return `rgba(${r},${g},${b},${a})`;
}

let ctx, canvas, s;

function prepare(j) {
    canvas = createCanvas(j.size, j.size);
    ctx = canvas.getContext('2d');
    const points = j.points;
    s = { size: j.size, background: css(j.background), full: css(j.fullFill), translucent: css(j.translucentFill),
        blend: css(j.blendFill), stroke: j.strokeWidth, dash: j.dash, alpha: j.extraAlpha };
    s.tri = [];
    for (let o = 0; o < j.tri.length; o += 7) {
        const p = new Path2D();
        p.moveTo(j.tri[o + 1], j.tri[o + 2]);
        p.lineTo(j.tri[o + 3], j.tri[o + 4]);
        p.lineTo(j.tri[o + 5], j.tri[o + 6]);
        p.closePath();
        s.tri.push([css(j.tri[o]), p]);
    }
    s.circ = [];
    for (let o = 0; o < j.circ.length; o += 4) {
        const p = new Path2D(), r = j.circ[o + 3] / 2;
        p.arc(j.circ[o + 1] + r, j.circ[o + 2] + r, r, 0, 2 * Math.PI);
        s.circ.push([css(j.circ[o]), p]);
    }
    s.rect = [];
    for (let o = 0; o < j.rect.length; o += 5) s.rect.push([css(j.rect[o]), j.rect.slice(o + 1, o + 5)]);
    s.line = [];
    const per = 1 + 2 * points;
    for (let o = 0; o < j.line.length; o += per) {
        const p = new Path2D();
        for (let k = 0; k < points; k++) {
            const x = j.line[o + 1 + k], y = j.line[o + 1 + points + k];
            if (k === 0) p.moveTo(x, y); else p.lineTo(x, y);
        }
        s.line.push([css(j.line[o]), p]);
    }
    s.clip = new Path2D();
    s.clip.arc(j.clip[0], j.clip[1], j.clip[2], 0, 2 * Math.PI);
    ctx.lineCap = 'square';
    ctx.lineJoin = 'miter';
    ctx.miterLimit = 10;
    ctx.lineWidth = s.stroke;
}

function fills(list) {
    for (const [c, p] of list) {
        ctx.fillStyle = c;
        ctx.fill(p);
    }
}

function strokes() {
    for (const [c, p] of s.line) {
        ctx.strokeStyle = c;
        ctx.stroke(p);
    }
}

function full(colour, op) {
    ctx.globalCompositeOperation = op;
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, s.size, s.size);
    ctx.globalCompositeOperation = 'source-over';
}

function drawScene(n) {
    switch (n) {
        case TRIANGLES: fills(s.tri); break;
        case CIRCLES: fills(s.circ); break;
        case RECTS:
            // Whole-pixel rectangles: anti-aliasing changes nothing.
            for (const [c, r] of s.rect) {
                ctx.fillStyle = c;
                ctx.fillRect(r[0], r[1], r[2], r[3]);
            }
            break;
        case POLYLINES: strokes(); break;
        case DASHED:
            ctx.setLineDash(s.dash);
            strokes();
            ctx.setLineDash([]);
            break;
        case FULL: case FULL_AA: full(s.full, 'source-over'); break;
        case TRANSLUCENT: full(s.translucent, 'source-over'); break;
        case MULTIPLY: full(s.blend, 'multiply'); break;
        case SCREEN: full(s.blend, 'screen'); break;
        case CLIPPED:
            ctx.save();
            ctx.clip(s.clip);
            fills(s.tri);
            ctx.restore();
            break;
        case ALPHA:
            ctx.globalAlpha = s.alpha;
            fills(s.tri);
            ctx.globalAlpha = 1;
            break;
        default: throw new Error('scene ' + n);
    }
}

function clear() {
    ctx.globalCompositeOperation = 'copy';
    ctx.fillStyle = s.background;
    ctx.fillRect(0, 0, s.size, s.size);
    ctx.globalCompositeOperation = 'source-over';
    ctx.getImageData(0, 0, 1, 1);
}

const rl = readline.createInterface({ input: process.stdin, terminal: false });
let first = true;
rl.on('line', (line) => {
    if (first) {
        first = false;
        prepare(JSON.parse(line));
        process.stdout.write('ready\n');
        return;
    }
    const w = line.trim().split(' ');
    if (w[0] === 'draw') {
        // The canvas API has no repeating gradient and no focus outside the
        // centre circle's own: the gradient scenes are not comparable.
        const n = Number(w[1]);
        if (n === LINEAR_GRADIENT || n === RADIAL_GRADIENT) {
            process.stdout.write('-1\n');
            return;
        }
        clear();
        const t0 = process.hrtime.bigint();
        drawScene(Number(w[1]));
        // A one-pixel read makes sure every queued operation has run.
        ctx.getImageData(0, 0, 1, 1);
        const t1 = process.hrtime.bigint();
        process.stdout.write(`${t1 - t0}\n`);
    } else if (w[0] === 'pixels') {
        fs.writeFileSync(w[1], ctx.getImageData(0, 0, s.size, s.size).data);
        process.stdout.write('ok\n');
    } else if (w[0] === 'quit') {
        rl.close();
        process.exit(0);
    }
});
