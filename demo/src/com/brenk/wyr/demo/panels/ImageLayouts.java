package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/**
 * One small picture stored in every SWT and AWT pixel layout. SWT data goes
 * through convertData and its ARGB ints are drawn pixel by pixel; AWT data
 * through drawAWTImage. The colours are exact in every layout (3-3-2 and
 * 5-bit fields included), so the opaque tiles must look the same; the last
 * SWT tiles show a transparent pixel, a global alpha and an alpha ramp over
 * the checkerboard. The AWT tiles appear once foreign images are drawn.
 */
public final class ImageLayouts implements Panel {
    private static final int N = 24;          // picture side
    private static final int SCALE = 2;
    private static final int CELL_W = 80, CELL_H = 86;
    private static final int ORANGE = 0xE08000, BLUE = 0x2040C0;

    @Override public String name() { return "image-layouts"; }
    @Override public String title() { return "One picture in every SWT and AWT pixel layout, converted"; }
    @Override public int width() { return 8 * CELL_W; }
    @Override public int height() { return 3 * CELL_H + 8; }

    /** 1 inside a disc crossed by a stripe, 0 outside. */
    private static int index(int x, int y) {
        double dx = x - 11.5, dy = y - 11.5;
        boolean disc = dx * dx + dy * dy < 90;
        boolean stripe = Math.abs(x - y) < 3;
        return disc != stripe ? 1 : 0;
    }

    private static int rgb(int i) { return i == 1 ? ORANGE : BLUE; }
    private static int r(int i) { return (rgb(i) >> 16) & 0xFF; }
    private static int g(int i) { return (rgb(i) >> 8) & 0xFF; }
    private static int b(int i) { return rgb(i) & 0xFF; }

    private static int stride(int depth) { return ((N * depth + 7) / 8 + 3) & ~3; }

    private interface Value { long of(int index, int x, int y); }

    /** SWT data of one depth, each pixel value from the index, packed as SWT packs it. */
    private static byte[] swtData(int depth, Value value) {
        int bpl = stride(depth);
        byte[] d = new byte[bpl * N];
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                long v = value.of(index(x, y), x, y);
                int o = y * bpl;
                switch (depth) {
                    case 1, 2, 4 -> {
                        int perByte = 8 / depth;
                        int shift = 8 - depth * (x % perByte + 1);
                        d[o + x / perByte] |= (byte) (v << shift);
                    }
                    case 8 -> d[o + x] = (byte) v;
                    case 16 -> { d[o + 2 * x] = (byte) v; d[o + 2 * x + 1] = (byte) (v >> 8); }
                    case 24 -> { for (int k = 0; k < 3; ++k) d[o + 3 * x + k] = (byte) (v >> (16 - 8 * k)); }
                    default -> { for (int k = 0; k < 4; ++k) d[o + 4 * x + k] = (byte) (v >> (24 - 8 * k)); }
                }
            }
        }
        return d;
    }

    private void checker(Canvas c, int x0, int y0) {
        for (int j = 0; j < N * SCALE; j += 8)
            for (int i = 0; i < N * SCALE; i += 8) {
                c.paint(((i + j) / 8) % 2 == 0 ? 0xFFFFFFFF : 0xFFC8C8C8);
                WYR.fillRect(c.g, x0 + i, y0 + j, 8, 8);
            }
    }

    private void swtTile(Canvas c, int cell, String label, int depth, boolean direct, int[] palette, Value value,
                         int alphaMode, int transparent, byte[] alpha) {
        int x0 = (cell % 8) * CELL_W + (CELL_W - N * SCALE) / 2, y0 = (cell / 8) * CELL_H + 22;
        checker(c, x0, y0);
        int[] argb = new int[N * N];
        int[] info = {direct ? 1 : 0, N, N, depth, stride(depth), alphaMode, transparent};
        WYR.convertData(argb, info, swtData(depth, value), palette, alpha);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                c.paint(argb[y * N + x]);
                WYR.fillRect(c.g, x0 + SCALE * x, y0 + SCALE * y, SCALE, SCALE);
            }
        c.labelCentred(x0 + N * SCALE / 2, y0 + N * SCALE + 14, label);
    }

    private void awtTile(Canvas c, int cell, int kind, String label) {
        int x0 = (cell % 8) * CELL_W + (CELL_W - N * SCALE) / 2, y0 = (cell / 8) * CELL_H + 22;
        checker(c, x0, y0);
        int[] info = {0, N, N, 32, 0, kind == 3 || kind == 7 ? 1 : 0, kind};
        double[] m = {SCALE, 0, 0, SCALE, x0, y0};
        switch (kind) {
            case 1, 2, 3, 4 -> {
                int[] d = new int[N * N];
                for (int i = 0; i < d.length; ++i) {
                    int k = index(i % N, i / N);
                    d[i] = kind == 4 ? (b(k) << 16) | (g(k) << 8) | r(k) : (kind == 1 ? 0 : 0xFF000000) | rgb(k);
                }
                info[4] = 4 * N;
                WYR.drawAWTImage(c.g, info, m, d);
            }
            case 5, 6, 7 -> {
                int bpp = kind == 5 ? 3 : 4;
                byte[] d = new byte[bpp * N * N];
                for (int i = 0; i < N * N; ++i) {
                    int k = index(i % N, i / N), o = bpp * i;
                    if (bpp == 4) d[o++] = (byte) 0xFF;
                    d[o] = (byte) b(k);
                    d[o + 1] = (byte) g(k);
                    d[o + 2] = (byte) r(k);
                }
                info[4] = bpp * N;
                WYR.drawAWTImage(c.g, info, m, d);
            }
            default -> {
                short[] d = new short[N * N];
                for (int i = 0; i < d.length; ++i) {
                    int k = index(i % N, i / N);
                    d[i] = (short) (kind == 8 ? ((r(k) >> 3) << 11) | ((g(k) >> 2) << 5) | (b(k) >> 3)
                                              : ((r(k) >> 3) << 10) | ((g(k) >> 3) << 5) | (b(k) >> 3));
                }
                info[4] = 2 * N;
                WYR.drawAWTImage(c.g, info, m, d);
            }
        }
        c.labelCentred(x0 + N * SCALE / 2, y0 + N * SCALE + 14, label);
    }

    @Override
    public void draw(Canvas c) {
        c.antialias(false);
        int[] two = {BLUE, ORANGE};
        int[] wide = new int[1002];
        wide[1000] = BLUE;
        wide[1001] = ORANGE;
        int[] m332 = {0xE0, 0, 0x1C, 3, 0x03, 6};
        int[] m555 = {0x7C00, -7, 0x03E0, -2, 0x001F, 3};
        int[] m888 = {0xFF0000, -16, 0x00FF00, -8, 0x0000FF, 0};
        int[] m32 = {0x0000FF00, -8, 0x00FF0000, -16, 0xFF000000, -24};
        Value idx = (k, x, y) -> k;
        byte[] ramp = new byte[N * N];
        for (int i = 0; i < ramp.length; ++i) ramp[i] = (byte) (255 * (i % N) / (N - 1));
        int cell = 0;
        swtTile(c, cell++, "1-bit idx", 1, false, two, idx, -1, -1, null);
        swtTile(c, cell++, "2-bit idx", 2, false, two, idx, -1, -1, null);
        swtTile(c, cell++, "4-bit idx", 4, false, two, idx, -1, -1, null);
        swtTile(c, cell++, "8-bit idx", 8, false, two, idx, -1, -1, null);
        swtTile(c, cell++, "8-bit 3-3-2", 8, true, m332, (k, x, y) -> (r(k) & 0xE0) | ((g(k) >> 3) & 0x1C) | (b(k) >> 6),
                -1, -1, null);
        swtTile(c, cell++, "16-bit 5-5-5", 16, true, m555,
                (k, x, y) -> ((r(k) >> 3) << 10) | ((g(k) >> 3) << 5) | (b(k) >> 3), -1, -1, null);
        swtTile(c, cell++, "16-bit idx", 16, false, wide, (k, x, y) -> 1000 + k, -1, -1, null);
        swtTile(c, cell++, "24-bit direct", 24, true, m888, (k, x, y) -> rgb(k), -1, -1, null);
        swtTile(c, cell++, "24-bit idx", 24, false, two, idx, -1, -1, null);
        swtTile(c, cell++, "32-bit direct", 32, true, m32,
                (k, x, y) -> ((long) b(k) << 24) | (g(k) << 16) | (r(k) << 8), -1, -1, null);
        swtTile(c, cell++, "32-bit idx", 32, false, two, idx, -1, -1, null);
        swtTile(c, cell++, "transparent 0", 8, false, two, idx, -1, 0, null);
        swtTile(c, cell++, "alpha 128", 24, true, m888, (k, x, y) -> rgb(k), 128, -1, null);
        swtTile(c, cell++, "alpha data", 32, true, m32,
                (k, x, y) -> ((long) b(k) << 24) | (g(k) << 16) | (r(k) << 8), -1, -1, ramp);
        swtTile(c, cell++, "4-bit transp.", 4, false, two, idx, -1, 1, null);
        String[] awt = {"", "INT_RGB", "INT_ARGB", "ARGB_PRE", "INT_BGR", "3BYTE_BGR", "4BYTE_ABGR", "ABGR_PRE",
            "USHORT_565", "USHORT_555"};
        for (int kind = 1; kind <= 9; ++kind) awtTile(c, cell++, kind, awt[kind]);
    }
}
